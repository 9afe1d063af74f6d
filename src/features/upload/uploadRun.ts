// How a case's batch runs: files go one after another, each followed to its final state before
// the next starts. A run belongs to the case, not to a view: it goes on to its end (uploads, trace
// waits and the refetch of the case record) whatever the page shows meanwhile.
import { onForgetUser } from '../../lib/forgetUser';
import { batchKey, batchOf, IDLE_BATCH, patchItem, updateBatch } from './batches';
import {
  UPLOAD_AUTO_DISMISS_MS,
  canSendAgain,
  canUploadUpdatedVersion,
  dismissesItself,
  validateUploadFile,
  type UploadItem,
  type UploadSource,
} from './model';
import { uploadOne, type UploadOutcome } from './uploadOne';

export const NO_FILES_MESSAGE =
  'No document files were found. Drop files or a Finder folder containing documents.';

export interface UploadStartOptions {
  /** The result stays until reset by hand: something beside it says what the batch left out. */
  keepResult?: boolean;
}

// What the case page asks for once a file reached the server: the latest a view of the case
// gave, so a run that outlives its view still refetches the record.
const uploadedCallbacks = new Map<string, () => void>();
const dismissTimers = new Map<string, ReturnType<typeof setTimeout>>();
// Moves on when the person changes: a run of the previous one writes nothing more.
let generation = 0;

export function setUploadedCallback(caseId: number | string, onUploaded: () => void): void {
  uploadedCallbacks.set(batchKey(caseId), onUploaded);
}

function stopDismiss(caseId: number | string): void {
  const key = batchKey(caseId);
  clearTimeout(dismissTimers.get(key));
  dismissTimers.delete(key);
}

export function resetUpload(caseId: number | string): void {
  stopDismiss(caseId);
  updateBatch(caseId, () => IDLE_BATCH);
}

/** Keeps the result until reset by hand, as leaving it for another view does. */
export function holdUploadResult(caseId: number | string): void {
  stopDismiss(caseId);
  updateBatch(caseId, (batch) => ({ ...batch, held: true }));
}

/** The run is over: the case record is refetched when a file reached the server, and a clean batch clears itself. */
function finish(caseId: number | string, reached: boolean, started: number): void {
  if (started !== generation) return;
  updateBatch(caseId, (batch) => ({ ...batch, phase: 'done' }));
  if (reached) uploadedCallbacks.get(batchKey(caseId))?.();
  const { held, items } = batchOf(caseId);
  if (held || !dismissesItself(items)) return;
  stopDismiss(caseId);
  dismissTimers.set(
    batchKey(caseId),
    setTimeout(() => {
      dismissTimers.delete(batchKey(caseId));
      updateBatch(caseId, () => IDLE_BATCH);
    }, UPLOAD_AUTO_DISMISS_MS),
  );
}

function send(
  caseId: number | string,
  item: UploadItem,
  updatedVersion: boolean,
  started: number,
): Promise<UploadOutcome> {
  const patch: typeof patchItem = (...args) => {
    if (started === generation) patchItem(...args);
  };
  return uploadOne(item, {
    caseId,
    updatedVersion,
    onProgress: (percent) =>
      patch(caseId, item.key, (now) => {
        if (now.status !== 'uploading') return now;
        if (percent < 100) return { ...now, progress: percent };
        return { ...now, progress: 100, status: 'processing', processingStartedAt: Date.now() };
      }),
    onAccepted: () =>
      patch(caseId, item.key, (now) => ({
        ...now,
        status: 'processing',
        processingStartedAt: now.processingStartedAt ?? Date.now(),
      })),
  });
}

/** Sends the waiting items one after another; true when any reached the server. */
async function sendInTurn(
  caseId: number | string,
  waiting: readonly UploadItem[],
  started: number,
): Promise<boolean> {
  let reached = false;
  for (const item of waiting) {
    if (started !== generation) break;
    patchItem(caseId, item.key, { status: 'uploading', progress: 0, detail: undefined });
    const outcome = await send(caseId, item, false, started);
    if (started === generation) patchItem(caseId, item.key, outcome.patch);
    reached ||= outcome.reached;
  }
  return reached;
}

/** Files are taken only while the case has no batch shown. */
export async function startUpload(
  caseId: number | string,
  files: readonly (File | UploadSource)[],
  options: UploadStartOptions = {},
): Promise<void> {
  if (batchOf(caseId).phase !== 'idle') return;
  stopDismiss(caseId);
  const held = options.keepResult ?? false;
  if (files.length === 0) {
    updateBatch(caseId, () => ({ phase: 'done', items: [], batchMessage: NO_FILES_MESSAGE, held }));
    return;
  }
  const at = Date.now();
  const items: UploadItem[] = files.map((file, index) => {
    const rejection = validateUploadFile(file);
    const key = `${file.name}-${index}-${at}`;
    return rejection
      ? { key, name: file.name || 'Unknown file', status: 'skipped', progress: 0, detail: rejection }
      : { key, name: file.name, status: 'pending', progress: 0, rawFile: file };
  });
  const waiting = items.filter((item) => item.status === 'pending');
  updateBatch(caseId, () => ({
    phase: waiting.length === 0 ? 'done' : 'active',
    items,
    batchMessage: null,
    held,
  }));
  const started = generation;
  if (waiting.length === 0) {
    finish(caseId, false, started);
    return;
  }
  finish(caseId, await sendInTurn(caseId, waiting, started), started);
}

/** Sends again, in turn, every file of the finished batch that did not go through. */
export async function retryFailedUploads(caseId: number | string): Promise<void> {
  const batch = batchOf(caseId);
  if (batch.phase !== 'done') return;
  const again = batch.items.filter(canSendAgain);
  if (again.length === 0) return;
  stopDismiss(caseId);
  const keys = new Set(again.map((item) => item.key));
  updateBatch(caseId, (now) => ({
    ...now,
    phase: 'active',
    items: now.items.map((item) =>
      keys.has(item.key) ? { ...item, status: 'pending', progress: 0, detail: undefined } : item,
    ),
  }));
  const started = generation;
  finish(caseId, await sendInTurn(caseId, again, started), started);
}

export async function uploadUpdatedVersion(caseId: number | string, key: string): Promise<void> {
  const batch = batchOf(caseId);
  const item = batch.items.find((candidate) => candidate.key === key);
  if (batch.phase !== 'done' || !item || !canUploadUpdatedVersion(item)) return;
  stopDismiss(caseId);
  const sending: UploadItem = {
    ...item,
    status: 'uploading',
    progress: 0,
    detail: undefined,
    overwriteError: false,
  };
  const started = generation;
  updateBatch(caseId, (now) => ({ ...now, phase: 'active' }));
  patchItem(caseId, key, sending);
  const outcome = await send(caseId, sending, true, started);
  if (started !== generation) return;
  // A failed updated version goes back to its offer with its earlier answer.
  patchItem(
    caseId,
    key,
    outcome.patch.overwriteError
      ? { ...outcome.patch, result: item.result, rawFile: item.rawFile }
      : outcome.patch,
  );
  finish(caseId, outcome.reached, started);
}

onForgetUser(() => {
  generation += 1;
  for (const timer of dismissTimers.values()) clearTimeout(timer);
  dismissTimers.clear();
  uploadedCallbacks.clear();
});
