// What one docket row offers: its action button and the note under it, from the entry's state.
import { isInFlight, looksLikeDocketDocument, needsCourtOrder, type DocketEntry } from './model';

export type EntryAction =
  | { kind: 'open'; documentId: number }
  | { kind: 'none' }
  | { kind: 'retry'; busy: boolean }
  | { kind: 'acquire'; label: string; disabled: boolean; busy: boolean };

const linkedId = (entry: DocketEntry): number | null =>
  typeof entry.linked_document_id === 'number' && entry.linked_document_id > 0
    ? entry.linked_document_id
    : null;

/** A failed acquisition counts only while no document stands for the entry. */
export function acquisitionFailed(entry: DocketEntry): boolean {
  return (
    (entry.queue_status === 'failed' || entry.acquisition_status === 'failed') && linkedId(entry) === null
  );
}

function inFlightLabel(entry: DocketEntry): string {
  if (entry.queue_status === 'ordering') return 'Ordering…';
  if (entry.queue_status === 'processing') return 'Processing…';
  return 'In progress…';
}

/** Why an event row has nothing to acquire. */
export function eventNote(entry: DocketEntry): string {
  return looksLikeDocketDocument(entry) ? 'No UniCourt document ID' : 'Event only';
}

export function entryAction(entry: DocketEntry, readOnly: boolean, acquiring: boolean): EntryAction {
  const linked = linkedId(entry);
  if (linked !== null) return { kind: 'open', documentId: linked };
  if (readOnly) return { kind: 'none' };
  if (acquisitionFailed(entry)) return { kind: 'retry', busy: acquiring };
  const order = needsCourtOrder(entry);
  const inFlight = isInFlight(entry);
  const canAcquire = entry.can_acquire === true;
  const label = acquiring
    ? order
      ? 'Fetching…'
      : 'Acquiring'
    : inFlight
      ? inFlightLabel(entry)
      : canAcquire
        ? order
          ? 'Request'
          : 'Acquire'
        : entry.entry_kind === 'event'
          ? eventNote(entry)
          : 'Unavailable';
  return { kind: 'acquire', label, disabled: acquiring || inFlight || !canAcquire, busy: acquiring };
}
