// The banner that follows an acquisition: how it starts, how the docket moves it on, and how
// the acquisition request's answer sets it.
import { isRecord } from '../../lib/records';
import { docketEntryTitle, needsCourtOrder, type DocketEntry, type DocketRecord } from './model';

export interface AcquisitionNotice {
  status: 'working' | 'complete' | 'error';
  mode: 'order' | 'download';
  title: string;
  entryId: number | null;
  queueId: string | null;
  documentId: number | null;
  message: string | null;
}

export const ACCEPTED_MESSAGE =
  'Durable workflow accepted. You can leave this page; Kestrin will continue processing.';
export const GONE_MESSAGE = 'The docket entry is no longer present in the mirror.';
export const NEEDS_ATTENTION_MESSAGE = 'The durable acquisition workflow needs attention.';
export const NOT_COMPLETED_MESSAGE = 'The docket acquisition did not complete.';

/** What an entry's acquisition is about, as every notice of it names it. */
function about(entry: DocketEntry): Pick<AcquisitionNotice, 'mode' | 'title'> {
  return { mode: needsCourtOrder(entry) ? 'order' : 'download', title: docketEntryTitle(entry) };
}

export function startedNotice(entry: DocketEntry): AcquisitionNotice {
  return {
    status: 'working',
    ...about(entry),
    entryId: entry.id,
    queueId: null,
    documentId: null,
    message: null,
  };
}

const idOf = (value: unknown): number | null =>
  typeof value === 'number' && Number.isSafeInteger(value) && value > 0 ? value : null;

const textOf = (value: unknown): string | null => (typeof value === 'string' && value !== '' ? value : null);

/** The notice once the backend accepted the acquisition request. */
export function acceptedNotice(entry: DocketEntry, answer: unknown): AcquisitionNotice {
  const acquisition = isRecord(answer) && isRecord(answer.acquisition) ? answer.acquisition : {};
  const documentId = idOf(acquisition.document_id);
  return {
    status: acquisition.status === 'already_acquired' ? 'complete' : 'working',
    ...about(entry),
    entryId: entry.id,
    queueId: textOf(acquisition.queue_id),
    documentId,
    message: documentId === null ? ACCEPTED_MESSAGE : null,
  };
}

export function failedNotice(entry: DocketEntry, message: string): AcquisitionNotice {
  return {
    status: 'error',
    ...about(entry),
    entryId: null,
    queueId: null,
    documentId: null,
    message: message || NOT_COMPLETED_MESSAGE,
  };
}

/** A working notice follows its entry through each docket the page shows. */
export function noticeAfterDocket(
  notice: AcquisitionNotice | null,
  docket: DocketRecord,
): AcquisitionNotice | null {
  if (!notice || notice.status !== 'working' || notice.entryId === null) return notice;
  const entry = docket.entries.find((e) => e.id === notice.entryId);
  if (!entry) return { ...notice, status: 'error', message: GONE_MESSAGE };
  const linked = idOf(entry.linked_document_id);
  if (entry.acquisition_status === 'acquired' && linked !== null)
    return { ...notice, status: 'complete', documentId: linked, message: null };
  if (entry.queue_status === 'failed' || entry.acquisition_status === 'failed')
    return { ...notice, status: 'error', message: textOf(entry.queue_error) ?? NEEDS_ATTENTION_MESSAGE };
  const progress = textOf(entry.queue_progress) ?? notice.message;
  return progress === notice.message ? notice : { ...notice, message: progress };
}
