// Corrections of documents' own dates. A saved date is laid over the tab's copy of the list at
// once, before the case record is read again; one corrector is open at a time, and its date
// button gets the focus back when it closes.
import { useCallback, useMemo, useState } from 'react';
import { docIdOf } from '../../lib/ids';
import { correctDocumentDate } from '../cases';
import type { CaseDocument } from '../documents';

export interface DateCorrections {
  /** The documents with every saved date laid over them. */
  docs: CaseDocument[];
  editingId: number | null;
  restoreFocusId: number | null;
  /** Saves the date; raises the backend's error (with its status) when it was refused. */
  saveDate: (id: number, date: string) => Promise<void>;
  toggleEditor: (id: number) => void;
  closeEditor: () => void;
  focusRestored: () => void;
}

export function useDateCorrections(
  caseId: number | string,
  listed: readonly CaseDocument[],
  onCorrected: () => void,
): DateCorrections {
  const [overlays, setOverlays] = useState<ReadonlyMap<number, string>>(() => new Map());
  const [editing, setEditing] = useState<{ open: number | null; restore: number | null }>({
    open: null,
    restore: null,
  });
  const docs = useMemo(
    () =>
      overlays.size === 0
        ? [...listed]
        : listed.map((doc) => {
            const id = docIdOf(doc);
            const date = id === null ? undefined : overlays.get(id);
            return date === undefined ? doc : { ...doc, document_date: date };
          }),
    [listed, overlays],
  );
  const saveDate = useCallback(
    async (id: number, date: string) => {
      await correctDocumentDate(caseId, id, date);
      setOverlays((all) => new Map(all).set(id, date));
      setEditing({ open: null, restore: id });
      onCorrected();
    },
    [caseId, onCorrected],
  );
  const toggleEditor = useCallback(
    (id: number) =>
      setEditing((now) => (now.open === id ? { open: null, restore: id } : { open: id, restore: null })),
    [],
  );
  const closeEditor = useCallback(() => setEditing((now) => ({ open: null, restore: now.open })), []);
  const focusRestored = useCallback(() => setEditing((now) => ({ ...now, restore: null })), []);
  return {
    docs,
    editingId: editing.open,
    restoreFocusId: editing.restore,
    saveDate,
    toggleEditor,
    closeEditor,
    focusRestored,
  };
}
