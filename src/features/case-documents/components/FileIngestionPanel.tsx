import { memo, useState } from 'react';
import { IconSet } from '../../../components/icons';
import { useAccessRole } from '../../auth';
import type { CaseDocument } from '../../documents';
import { ingestionFigures, stripParts, type IngestionFigures } from '../ingestion';
import { useIngestionRecovery } from '../useIngestionRecovery';
import { useIngestionStatus } from '../useIngestionStatus';
import { IngestionDetails } from './IngestionDetails';
import { buttonClass } from './styles';

export interface FileIngestionPanelProps {
  caseId: number | string;
  /** Any value; a change reads the counts again (the tab passes the number of documents). */
  refreshKey: unknown;
  docs: readonly CaseDocument[];
  onOpenDoc: (id: number) => void;
}

const lastActivity = (value: string | null | undefined): string | null => {
  if (!value) return null;
  const date = new Date(value);
  if (Number.isNaN(date.getTime())) return null;
  return date.toLocaleString(undefined, {
    month: 'short',
    day: 'numeric',
    hour: 'numeric',
    minute: '2-digit',
  });
};

function StripText({
  figures,
  expanded,
  activity,
}: {
  figures: IngestionFigures;
  expanded: boolean;
  activity: string | null;
}) {
  return (
    <>
      <span className="font-semibold text-kes-ink">File ingestion</span>
      {stripParts(figures).map((part) => (
        <span key={part.text} title={part.title}>
          {part.text}
        </span>
      ))}
      {figures.needsReview && (
        <span className="font-medium text-kes-ink">{expanded ? '— hide' : '— review'}</span>
      )}
      {activity && <span className="text-kes-muted">last activity {activity}</span>}
    </>
  );
}

/** What the backend received for the case and what became of it, with the recovery of what failed. */
export const FileIngestionPanel = memo(function FileIngestionPanel({
  caseId,
  refreshKey,
  docs,
  onOpenDoc,
}: FileIngestionPanelProps) {
  const { readOnly } = useAccessRole();
  const status = useIngestionStatus(caseId, refreshKey);
  const [expanded, setExpanded] = useState(false);
  const reviewable = status.integrity
    ? ingestionFigures(status.integrity, status.breakdown).needsReview
    : false;
  const open = expanded && reviewable;
  const recovery = useIngestionRecovery(caseId, open, status);
  if (!status.integrity) return null;
  const figures = ingestionFigures(status.integrity, status.breakdown, recovery.lists?.dismissed.length ?? 0);
  if (figures.received === 0) return null;

  const red = figures.fileFailures > 0;
  // Beside the viewer the strip is one line, cut, as the case intelligence strip above it.
  const stripClass = `flex w-full flex-wrap items-center gap-x-2 gap-y-0.5 px-3 py-2 text-left text-small @max-lg:block @max-lg:truncate @max-lg:py-1.5 @max-lg:[&>span]:mr-2 ${
    red ? 'text-denied' : 'text-ink-700'
  }`;
  const text = (
    <StripText figures={figures} expanded={open} activity={lastActivity(status.integrity.last_activity)} />
  );
  return (
    <section
      aria-label="File ingestion"
      className={`rounded-md border ${red ? 'border-denied-soft bg-denied-faint' : 'border-kes-border-subtle bg-kes-surface'}`}
    >
      {figures.needsReview ? (
        <button
          type="button"
          aria-expanded={open}
          onClick={() => setExpanded((value) => !value)}
          className={`${stripClass} hover:bg-bg-hover`}
        >
          {/* Named by what it does, then by the counts it shows. */}
          <span className="sr-only">Show file ingestion details:</span> {text}
        </button>
      ) : (
        <div className={stripClass}>{text}</div>
      )}
      {status.stopped && (
        <p
          role="status"
          className="flex flex-wrap items-center gap-2 border-t border-kes-border-subtle px-3 py-2 text-small text-partial"
        >
          <IconSet.PauseCircle aria-hidden="true" className="h-3.5 w-3.5" />
          Counts stopped refreshing after 10 minutes.
          <button type="button" className={buttonClass} onClick={status.reload}>
            Refresh counts
          </button>
        </p>
      )}
      {open && <IngestionDetails recovery={recovery} readOnly={readOnly} docs={docs} onOpenDoc={onOpenDoc} />}
    </section>
  );
});
