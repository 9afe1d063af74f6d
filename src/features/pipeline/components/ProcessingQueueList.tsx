import type { QueryClient } from '@tanstack/react-query';
import { usePipelineQueue, usePipelineStats } from '../api';
import { queueCounts, stagedCases } from '../queue';
import { ActionFeedback } from './ActionFeedback';
import { QueueBanners } from './QueueBanners';
import { QueueRow } from './QueueRow';
import { useQueueActions } from './useQueueActions';
import { QueryStatus } from './WorkbenchControls';

/** Documents still processing, staged or failed, with what an operator can do about each. */
export function ProcessingQueueList({ queryClient }: { queryClient: QueryClient }) {
  const queue = usePipelineQueue();
  const stats = usePipelineStats();
  const actions = useQueueActions(queryClient);

  if (!queue.isSuccess) return <QueryStatus query={queue} loading="Loading queue…" />;
  const rows = queue.data;
  if (rows.length === 0) return <p className="text-meta text-kes-muted">Queue is empty</p>;
  const counts = queueCounts(rows, stats.data);

  return (
    <div className="flex flex-col gap-3">
      <QueueBanners
        counts={counts}
        actions={actions}
        onProcessAll={() => actions.processAll(stagedCases(rows))}
      />
      <ActionFeedback feedback={actions.retryAllError} testId="queue-retry-all-feedback" />
      <ul aria-label="Queued documents" className="flex flex-col">
        {rows.map((row, index) => {
          const id = typeof row.document_id === 'number' ? row.document_id : -1;
          return (
            <QueueRow
              key={row.queue_id ?? row.document_id ?? `row-${index}`}
              row={row}
              feedback={actions.feedback.get(id)}
              retrying={actions.retryingId === id}
              dismissing={actions.dismissingId === id}
              onRetry={actions.retry}
              onDismiss={actions.dismiss}
            />
          );
        })}
      </ul>
      <p className="text-mono-xs text-kes-muted">Auto-refreshing every 5 seconds</p>
    </div>
  );
}
