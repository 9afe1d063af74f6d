import { Link } from 'react-router';
import { humanizeError, type QueueItem } from '../model';
import { isActionableFailure, nonTextOutcome, stageChip, type RowFeedback } from '../queue';
import { CHIP, CHIP_TONES } from './chipTones';
import { RowButton } from './WorkbenchControls';

const FEEDBACK_TONES: Readonly<Record<RowFeedback['kind'], string>> = {
  ok: 'text-kes-accent',
  warn: 'text-partial',
  err: 'text-denied',
};

export interface QueueRowProps {
  row: QueueItem;
  feedback: RowFeedback | undefined;
  retrying: boolean;
  dismissing: boolean;
  onRetry: (documentId: number) => void;
  onDismiss: (documentId: number) => void;
}

export function QueueRow({ row, feedback, retrying, dismissing, onRetry, onDismiss }: QueueRowProps) {
  const id = typeof row.document_id === 'number' ? row.document_id : null;
  const chip = stageChip(row);
  const actionable = isActionableFailure(row);
  const nonText = nonTextOutcome(row) !== null;
  const name = row.filename || `Document #${row.document_id ?? '—'}`;
  const error = row.error_message ? humanizeError(row.error_message).summary : null;
  return (
    <li className="flex flex-wrap items-center gap-x-3 gap-y-1 border-b border-hairline-row py-2 text-meta last:border-b-0">
      <div className="min-w-0 flex-[1_1_14rem]">
        <p className="truncate font-medium text-kes-ink" title={name}>
          {name}
        </p>
        <Link
          to={`/cases/${row.case_id}?tab=Documents`}
          className="text-mono-xs text-kes-muted hover:underline"
        >
          Case {row.case_id} · {row.document_type || '—'} · Priority {row.priority ?? '—'}
        </Link>
      </div>
      <span className={`${CHIP} ${CHIP_TONES[chip.tone]}`} title={chip.title}>
        {chip.label}
      </span>
      {typeof row.retry_count === 'number' && row.retry_count > 0 && (
        <span className="font-mono text-caption text-kes-muted" title="Retries so far">
          ×{row.retry_count}
        </span>
      )}
      {row.stage === 'staged' && id !== null && (
        <RowButton
          onClick={() => onRetry(id)}
          disabled={retrying}
          title="Process: OCR + classify + index this staged document"
          label={`Process ${name}`}
        >
          Process
        </RowButton>
      )}
      {actionable && row.retryable !== false && id !== null && (
        <RowButton
          onClick={() => onRetry(id)}
          disabled={retrying}
          title={
            row.is_legacy
              ? 'Retry: re-OCR + index from the stored R2 file to make this document queryable.'
              : undefined
          }
          label={`Retry ${name}`}
        >
          Retry
        </RowButton>
      )}
      {row.needs_decision === true && (
        <span className={`${CHIP} ${CHIP_TONES.amber}`}>decision required</span>
      )}
      {feedback && (
        <span className={`max-w-xs truncate ${FEEDBACK_TONES[feedback.kind]}`} title={feedback.text}>
          {feedback.text}
        </span>
      )}
      {error && (
        <span
          className={`max-w-xs truncate ${nonText ? 'text-kes-muted' : 'text-denied'}`}
          title={row.error_message ?? undefined}
        >
          {error}
        </span>
      )}
      {(row.stage === 'failed' || actionable) && id !== null && (
        <RowButton
          onClick={() => onDismiss(id)}
          disabled={dismissing}
          title="Can't process — mark it not-processed and remove it from the queue"
          label={`Dismiss ${name}`}
        >
          Dismiss
        </RowButton>
      )}
    </li>
  );
}
