import { useEffect, useState } from 'react';
import { useUploadBatch, type UploadPhase } from './batches';
import { canSendAgain, dismissesItself, elapsedText, type UploadItem, type UploadSource } from './model';
import {
  holdUploadResult,
  resetUpload,
  retryFailedUploads,
  setUploadedCallback,
  startUpload,
  uploadUpdatedVersion,
  type UploadStartOptions,
} from './uploadRun';

export { NO_FILES_MESSAGE, type UploadStartOptions } from './uploadRun';
export type { UploadPhase } from './batches';

export interface UploadRun {
  phase: UploadPhase;
  items: UploadItem[];
  batchMessage: string | null;
  autoDismissing: boolean;
  /** Files that did not go through and may be sent again. */
  failedToSend: number;
  start: (files: readonly (File | UploadSource)[], options?: UploadStartOptions) => Promise<void>;
  uploadUpdatedVersion: (key: string) => Promise<void>;
  retryFailed: () => Promise<void>;
  /** Stops the auto-dismiss, as leaving the result for another view does. */
  holdResult: () => void;
  reset: () => void;
}

/** Seconds since each processing item started, once a second while the batch runs. */
function useElapsed(items: UploadItem[], active: boolean): UploadItem[] {
  const [now, setNow] = useState(() => Date.now());
  useEffect(() => {
    if (!active) return;
    const timer = setInterval(() => setNow(Date.now()), 1000);
    return () => clearInterval(timer);
  }, [active]);
  if (!active) return items;
  return items.map((item) =>
    item.status === 'processing' && item.processingStartedAt !== undefined && now > item.processingStartedAt
      ? { ...item, elapsedLabel: elapsedText(now - item.processingStartedAt) }
      : item,
  );
}

/**
 * The upload panel's view of its case's batch. The batch itself lives outside the panel, so it
 * and its run go on whatever becomes of the view; `onUploaded` (the refetch of the case record)
 * is the latest the panel gave, and `onReset` runs whenever the batch is back to idle.
 */
export function useUploadRun(
  caseId: number | string,
  onUploaded: () => void,
  onReset?: () => void,
): UploadRun {
  const batch = useUploadBatch(caseId);
  useEffect(() => setUploadedCallback(caseId, onUploaded), [caseId, onUploaded]);
  const idle = batch.phase === 'idle';
  useEffect(() => {
    if (idle) onReset?.();
  }, [idle, onReset]);
  const items = useElapsed(batch.items, batch.phase === 'active');
  return {
    phase: batch.phase,
    items,
    batchMessage: batch.batchMessage,
    autoDismissing: batch.phase === 'done' && !batch.held && dismissesItself(batch.items),
    failedToSend: batch.phase === 'done' ? batch.items.filter(canSendAgain).length : 0,
    start: (files, options) => startUpload(caseId, files, options),
    uploadUpdatedVersion: (key) => uploadUpdatedVersion(caseId, key),
    retryFailed: () => retryFailedUploads(caseId),
    holdResult: () => holdUploadResult(caseId),
    reset: () => resetUpload(caseId),
  };
}
