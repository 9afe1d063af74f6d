// The exhibit baskets of the page, per case, and each case's current export job. Memory only;
// a change of user empties them.
import { create } from 'zustand';
import { onForgetUser } from '../../lib/forgetUser';
import type { ExportJobRef } from './model';

export interface ExhibitData {
  /** Document ids per case id text, in lettering order. */
  baskets: Record<string, number[]>;
  exportJobs: Record<string, ExportJobRef>;
}

export interface ExhibitActions {
  basketFor(caseId: number | string): number[];
  isInBasket(caseId: number | string, docId: number): boolean;
  toggleDoc(caseId: number | string, docId: number): void;
  removeDoc(caseId: number | string, docId: number): void;
  moveDoc(caseId: number | string, index: number, delta: number): void;
  clearBasket(caseId: number | string): void;
  exportJobFor(caseId: number | string): ExportJobRef | null;
  setExportJob(caseId: number | string, job: ExportJobRef): void;
  clearExportJob(caseId: number | string): void;
}

export type ExhibitState = ExhibitData & ExhibitActions;

const EMPTY: readonly number[] = Object.freeze([]);
const keyOf = (caseId: number | string) => String(caseId);

function without<T>(map: Record<string, T>, key: string): Record<string, T> {
  const rest = { ...map };
  delete rest[key];
  return rest;
}

export const useExhibitStore = create<ExhibitState>()((set, get) => {
  const setBasket = (caseId: number | string, change: (list: number[]) => number[]) =>
    set((s) => {
      const key = keyOf(caseId);
      return { baskets: { ...s.baskets, [key]: change(s.baskets[key] ?? []) } };
    });
  return {
    baskets: {},
    exportJobs: {},
    basketFor: (caseId) => get().baskets[keyOf(caseId)] ?? (EMPTY as number[]),
    isInBasket: (caseId, docId) => (get().baskets[keyOf(caseId)] ?? []).includes(docId),
    toggleDoc: (caseId, docId) =>
      setBasket(caseId, (list) =>
        list.includes(docId) ? list.filter((id) => id !== docId) : [...list, docId],
      ),
    removeDoc: (caseId, docId) => setBasket(caseId, (list) => list.filter((id) => id !== docId)),
    moveDoc: (caseId, index, delta) =>
      setBasket(caseId, (list) => {
        const to = index + delta;
        if (index < 0 || index >= list.length || to < 0 || to >= list.length) return list;
        const next = [...list];
        const [moved] = next.splice(index, 1);
        next.splice(to, 0, moved!);
        return next;
      }),
    clearBasket: (caseId) => set((s) => ({ baskets: without(s.baskets, keyOf(caseId)) })),
    exportJobFor: (caseId) => get().exportJobs[keyOf(caseId)] ?? null,
    setExportJob: (caseId, job) => set((s) => ({ exportJobs: { ...s.exportJobs, [keyOf(caseId)]: job } })),
    clearExportJob: (caseId) => set((s) => ({ exportJobs: without(s.exportJobs, keyOf(caseId)) })),
  };
});

// Another person's baskets and jobs never carry over.
onForgetUser(() => useExhibitStore.setState(useExhibitStore.getInitialState(), true));
