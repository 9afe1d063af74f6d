import { PanelSpinner } from './parts';
import { formatCount, plural } from '../../../lib/format';
import type { QueueCounts } from '../queue';
import type { QueueActions } from './useQueueActions';
import { RowButton } from './WorkbenchControls';

const BANNER = 'flex flex-wrap items-center gap-2 rounded-md border px-3 py-2 text-meta';

/** What the queue's counts mean, each only when there is something to say. */
export function QueueBanners({
  counts,
  actions,
  onProcessAll,
}: {
  counts: QueueCounts;
  actions: QueueActions;
  onProcessAll: () => void;
}) {
  const result = actions.processAllResult;
  return (
    <div className="flex flex-col gap-2">
      {counts.staged > 0 && (
        <div className={`${BANNER} border-accent-soft-border bg-accent-faint text-ink-800`}>
          <span className="flex-1">
            {counts.staged} {plural(counts.staged, 'document')} staged and waiting for processing.
          </span>
          <RowButton onClick={onProcessAll} disabled={actions.processingAll}>
            {actions.processingAll ? (
              <>
                <PanelSpinner />
                Processing…
              </>
            ) : (
              'Process All'
            )}
          </RowButton>
        </div>
      )}
      {result &&
        ('error' in result ? (
          <p role="alert" className="text-meta text-denied">
            Processing failed: {result.error}
          </p>
        ) : (
          <p role="status" className="text-meta text-granted">
            {result.processed} processed, {result.failed} failed
          </p>
        ))}
      {counts.legacy > 0 && (
        <p className={`${BANNER} border-partial/40 bg-partial/10 text-partial`}>
          <span>
            {counts.legacy} of these rows are <em>legacy queued</em> from before the current pipeline. This
            deployment has no standalone queue worker, so they are not actively processing and will not
            advance on their own.
          </span>
        </p>
      )}
      {counts.retryable > 0 && (
        <div className={`${BANNER} border-denied-soft bg-denied-faint text-denied`}>
          <span className="flex-1">
            {counts.retryable} failed — retry the transient ones, or dismiss what can’t be processed.
          </span>
          <RowButton onClick={actions.retryAll} disabled={actions.retryingAll}>
            {actions.retryingAll ? 'Retrying…' : 'Retry all failed'}
          </RowButton>
        </div>
      )}
      {counts.decision > 0 && (
        <p className={`${BANNER} border-partial/40 bg-partial/10 text-partial`}>
          {counts.decision} reached the five-attempt retry limit. Open the case to review, then dismiss the
          retained failure or upload a new source file.
        </p>
      )}
      {counts.additional > 0 && (
        <p className="text-small text-kes-muted">
          {formatCount(counts.additional)} additional {plural(counts.additional, 'failure')}{' '}
          {counts.additional === 1 ? 'is' : 'are'} included in the portfolio totals. Open the affected case
          above to review its complete document inventory.
        </p>
      )}
    </div>
  );
}
