// The upload batches of the page, one per case, outside any view: a read that fails and redraws
// the case page, a tab switch or the reading mode never takes a batch, its progress or its
// failed files with it. Memory only; a change of user empties them.
import { create } from 'zustand';
import { onForgetUser } from '../../lib/forgetUser';
import type { UploadItem } from './model';

export type UploadPhase = 'idle' | 'active' | 'done';

export interface UploadBatch {
  phase: UploadPhase;
  items: UploadItem[];
  /** Shown when a run found no files at all. */
  batchMessage: string | null;
  /** The result stays until reset by hand (no auto-dismiss). */
  held: boolean;
}

export const IDLE_BATCH: UploadBatch = Object.freeze({
  phase: 'idle',
  items: [],
  batchMessage: null,
  held: false,
}) as UploadBatch;

interface UploadBatches {
  batches: Record<string, UploadBatch>;
}

export const useUploadBatches = create<UploadBatches>()(() => ({ batches: {} }));

export const batchKey = (caseId: number | string) => String(caseId);

export function batchOf(caseId: number | string): UploadBatch {
  return useUploadBatches.getState().batches[batchKey(caseId)] ?? IDLE_BATCH;
}

export function updateBatch(caseId: number | string, change: (batch: UploadBatch) => UploadBatch): void {
  const key = batchKey(caseId);
  useUploadBatches.setState(({ batches }) => ({
    batches: { ...batches, [key]: change(batches[key] ?? IDLE_BATCH) },
  }));
}

/** Changes one item of the case's batch, by key. */
export function patchItem(
  caseId: number | string,
  key: string,
  change: Partial<UploadItem> | ((item: UploadItem) => UploadItem),
): void {
  updateBatch(caseId, (batch) => ({
    ...batch,
    items: batch.items.map((item) =>
      item.key !== key ? item : typeof change === 'function' ? change(item) : { ...item, ...change },
    ),
  }));
}

export function useUploadBatch(caseId: number | string): UploadBatch {
  return useUploadBatches((state) => state.batches[batchKey(caseId)] ?? IDLE_BATCH);
}

onForgetUser(() => useUploadBatches.setState({ batches: {} }));
