import { cleanupPreviewOptions, startReviewCleanup } from '../api';
import {
  cleanupConfirmLabel,
  cleanupCounts,
  cleanupFeedback,
  cleanupItems,
  cleanupSentence,
  nothingToClear,
} from '../maintenance';
import type { BulkRetryResult, CleanupPreview } from '../model';
import { ActionFeedback } from './ActionFeedback';
import { SegmentText } from './SegmentText';
import { TwoClickStart } from './TwoClickStart';
import { useMaintenanceRun, type MaintenanceRun } from './useMaintenanceRun';

/** Clears the review queue of documents that wait only because of out-of-date information. */
export function ClassificationCleanupPanel() {
  const run = useMaintenanceRun({ preview: cleanupPreviewOptions, start: startReviewCleanup });
  return (
    <div className="flex flex-col gap-3 text-ui text-kes-ink">
      <CleanupPreviewText run={run} />
      {run.outcome && (
        <ActionFeedback feedback={cleanupFeedback(run.outcome)} testId="queue-cleanup-feedback" />
      )}
    </div>
  );
}

function CleanupPreviewText({ run }: { run: MaintenanceRun<CleanupPreview, BulkRetryResult> }) {
  if (run.previewError) return <p className="text-denied">{run.previewError}</p>;
  if (!run.preview) return <p className="text-kes-muted">Checking the review queue…</p>;
  const counts = cleanupCounts(run.preview);
  if (counts.clearable === 0) return <p>{nothingToClear(counts.queue)}</p>;
  return (
    <>
      <p>
        <SegmentText segments={cleanupSentence(counts)} />
      </p>
      <ul className="flex flex-col gap-1">
        {cleanupItems(counts).map((item) => (
          <li key={item.text} className={item.muted ? 'text-kes-muted' : undefined}>
            {item.text}
          </li>
        ))}
      </ul>
      <p className="text-meta text-kes-muted">
        This does not confirm any document type for you — it only updates the system's own best guess.
        Anything you've already confirmed is left exactly as it is. It runs in the background and you can
        leave this page.
      </p>
      <TwoClickStart
        label="Clean up classification review"
        confirmLabel={cleanupConfirmLabel(counts.clearable)}
        armed={run.armed}
        starting={run.starting}
        onPress={run.press}
        onCancel={run.cancel}
      />
    </>
  );
}
