import { memo } from 'react';
import type { EvidenceCitation } from '../../../documents';
import type { ChatMessage } from '../../model';
import { answerScopeLabel, hasAnswerMeta } from '../../answerView';
import { PromoteToCaseFile } from '../proposals/PromoteToCaseFile';
import { AnswerNotes } from './AnswerNotes';
import { CitedMarkdown } from './CitedMarkdown';

interface Props {
  msg: ChatMessage;
  caseId: number | null;
  width: string;
  isSource: boolean;
  onSelect: (messageId: string) => void;
  onChip: (messageId: string, docId: number, citation: EvidenceCitation) => void;
}

function AnswerMeta({ msg }: { msg: ChatMessage }) {
  if (!hasAnswerMeta(msg)) return null;
  const scope = answerScopeLabel(msg);
  const silos = msg.silosUsed ?? [];
  return (
    <p className="mt-1.5 flex flex-wrap items-center gap-x-2 text-caption text-kes-muted">
      {scope && <span title={scope.title}>{scope.text}</span>}
      {silos.length > 0 && (
        <span title={`Intelligence silos consulted: ${silos.join(', ')}`}>{silos.join(' · ')}</span>
      )}
      {msg.model && <span className="font-mono">{msg.model}</span>}
    </p>
  );
}

/**
 * One answer: its cited Markdown, the line of scope, silos and model, its notes and promotion.
 * It renders again only when its own message or selection changes, not on every streamed token.
 */
export const AnswerBubble = memo(function AnswerBubble({
  msg,
  caseId,
  width,
  isSource,
  onSelect,
  onChip,
}: Props) {
  const cited = (msg.citations?.length ?? 0) > 0;
  const select = () => onSelect(msg.id);
  return (
    <div className="flex justify-start">
      <div
        data-message-id={msg.id}
        data-source={isSource ? 'true' : undefined}
        onClick={cited ? select : undefined}
        className={`${width} rounded-lg border bg-kes-surface px-3 py-2 ${isSource ? 'border-kes-accent ring-1 ring-kes-accent' : 'border-kes-border-subtle'}`}
      >
        <CitedMarkdown
          content={msg.content ?? ''}
          citations={msg.citations}
          onDocClick={(docId, citation) => onChip(msg.id, docId, citation)}
        />
        <AnswerMeta msg={msg} />
        {cited && (
          <button
            type="button"
            aria-pressed={isSource}
            onClick={(event) => {
              event.stopPropagation();
              select();
            }}
            className="mt-1 text-caption text-kes-accent hover:underline"
          >
            {isSource ? 'Sources shown below' : 'Show sources'}
          </button>
        )}
        <AnswerNotes msg={msg} />
        <PromoteToCaseFile msg={msg} caseId={caseId} />
      </div>
    </div>
  );
});
