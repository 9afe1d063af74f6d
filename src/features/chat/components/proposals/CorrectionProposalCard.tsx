import { useState } from 'react';
import type { EvidenceCitation } from '../../../documents';
import type { ChatMessage } from '../../model';
import { correctionFieldLabel, proposalDetailIsLong } from '../../promotion';
import { CORRECTION_UNAVAILABLE, useProposalConfirm, type ConfirmBlock } from './useProposalConfirm';

export interface CorrectionProposalCardProps {
  msg: ChatMessage;
  caseId: number | null | undefined;
  onDocClick: (docId: number, citation: EvidenceCitation) => void;
}

const BLOCKED_TEXT: Record<Exclude<ConfirmBlock, null>, string> = {
  field: 'This fact cannot be corrected from the assistant.',
  'no-case': 'Open the case this was proposed for to confirm it.',
  'other-case': 'This correction was proposed for another case; confirm it from that case.',
};

const text = (value: unknown) => (typeof value === 'string' ? value : value == null ? '' : String(value));

/** A fact correction the assistant proposes, to confirm or dismiss. */
export function CorrectionProposalCard({ msg, caseId, onDocClick }: CorrectionProposalCardProps) {
  const { block, confirm, dismiss } = useProposalConfirm({ msg, caseId });
  const [showDetail, setShowDetail] = useState(false);
  const proposal = msg.proposal ?? {};
  const label = correctionFieldLabel(proposal.field);
  const state = msg.proposalState ?? 'pending';
  const line = 'rounded-md border border-kes-border-subtle px-3 py-2 text-small';

  if (state === 'dismissed') return <p className={`${line} text-kes-muted`}>Correction dismissed</p>;
  if (state === 'confirmed') return <p className={`${line} text-granted`}>Corrected — {label} updated</p>;
  if (state === 'unavailable')
    return <p className={`${line} text-kes-muted`}>{msg.proposalError || CORRECTION_UNAVAILABLE}</p>;

  const confirming = state === 'confirming';
  const quote = text(proposal.source_quote);
  const rationale = text(proposal.rationale);
  const long = proposalDetailIsLong(proposal);
  const sourceId = proposal.source_document_id;
  return (
    <section
      aria-label="Proposed correction"
      className="rounded-md border border-partial/50 bg-kes-surface px-3 py-2 text-meta"
    >
      <h3 className="text-kicker font-semibold tracking-wide text-partial uppercase">Proposed correction</h3>
      <p className="mt-1 text-kes-ink">
        Correct {label}: <s className="text-kes-muted">{text(proposal.current_value)}</s> →{' '}
        <span className="font-medium">{text(proposal.corrected_value)}</span>
      </p>
      {(rationale || quote) && long && (
        <button
          type="button"
          aria-expanded={showDetail}
          onClick={() => setShowDetail((s) => !s)}
          className="mt-1 text-mono-xs text-kes-accent hover:underline"
        >
          {showDetail ? 'Hide detail' : 'Show detail'}
        </button>
      )}
      {(rationale || quote) && (!long || showDetail) && (
        <div className="mt-1 text-small text-kes-muted">
          {rationale && <p>{rationale}</p>}
          {quote && <p className="italic">“{quote}”</p>}
        </div>
      )}
      {typeof sourceId === 'number' && (
        <button
          type="button"
          onClick={() => onDocClick(sourceId, { document_id: sourceId })}
          className="mt-1 text-mono-xs text-kes-accent hover:underline"
        >
          Source: Doc #{sourceId}
        </button>
      )}
      {state === 'error' && msg.proposalError && (
        <p role="alert" className="mt-1 text-denied">
          {msg.proposalError}
        </p>
      )}
      {block && <p className="mt-1 text-kes-muted">{BLOCKED_TEXT[block]}</p>}
      <div className="mt-2 flex gap-2">
        {!block && (
          <button
            type="button"
            disabled={confirming}
            onClick={confirm}
            className="rounded-md bg-ink-900 px-2.5 py-1 text-small font-medium text-ink-fill-foreground disabled:opacity-50"
          >
            {confirming ? 'Confirming…' : state === 'error' ? 'Retry correction' : 'Confirm correction'}
          </button>
        )}
        <button
          type="button"
          disabled={confirming}
          onClick={dismiss}
          className="rounded-md border border-kes-border px-2.5 py-1 text-small text-kes-ink hover:bg-bg-hover disabled:opacity-50"
        >
          Dismiss
        </button>
      </div>
    </section>
  );
}
