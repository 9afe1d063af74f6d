// The rules of the case activity thread that need no view: cited documents, send keys, times.

export const MAX_REFERENCES = 20;
export const MAX_DOCUMENT_ID = 2_147_483_647;

export const ACCESS_DENIED_TEXT = 'This case activity is not available on your access.';
export const LOAD_FAILED_TEXT = 'Could not load the thread';
export const SEND_FAILED_TEXT = 'Could not send the message';

export type ReferenceCheck =
  { references: number[]; error?: undefined } | { error: string; references?: undefined };

/** The documents a message cites, checked before anything is sent. */
export function validateDocumentReferences(documentIds: unknown): ReferenceCheck {
  if (documentIds === null || documentIds === undefined) return { references: [] };
  if (!Array.isArray(documentIds))
    return { error: 'The pinned documents could not be read. Unpin them and try again.' };
  if (documentIds.length > MAX_REFERENCES)
    return { error: `A message can cite at most ${MAX_REFERENCES} documents. Unpin some and try again.` };
  const references: number[] = [];
  for (const id of documentIds) {
    if (!Number.isSafeInteger(id) || (id as number) < 1 || (id as number) > MAX_DOCUMENT_ID)
      return {
        error: 'A pinned document is not a valid document, so nothing was sent. Unpin it and try again.',
      };
    if (!references.includes(id as number)) references.push(id as number);
  }
  return { references };
}

export function sameReferences(a: readonly number[], b: readonly number[]): boolean {
  return a.length === b.length && a.every((id, i) => id === b[i]);
}

interface RandomSource {
  randomUUID?: () => unknown;
  getRandomValues?: (bytes: Uint8Array) => Uint8Array;
}

function usableKey(value: unknown): value is string {
  return typeof value === 'string' && value !== '' && value.length <= 128 && value.trim() === value;
}

/** A key that lets the backend recognise a repeated delivery of the same message. */
export function newClientKey(source: RandomSource | null = globalThis.crypto ?? null): string {
  const uuid = typeof source?.randomUUID === 'function' ? source.randomUUID() : null;
  if (usableKey(uuid)) return uuid;
  const bytes = new Uint8Array(16);
  if (typeof source?.getRandomValues === 'function') source.getRandomValues(bytes);
  else for (let i = 0; i < bytes.length; i++) bytes[i] = Math.floor(Math.random() * 256);
  return Array.from(bytes, (b) => b.toString(16).padStart(2, '0')).join('');
}

/** "Mar 5, 3:07 PM" in the user's locale, with the year only when it is not this year's. */
export function formatThreadTime(at: unknown, now: Date = new Date(), locale?: string): string {
  if (typeof at !== 'string' || at === '') return '';
  const time = new Date(at);
  if (Number.isNaN(time.getTime())) return '';
  return time.toLocaleString(locale, {
    month: 'short',
    day: 'numeric',
    hour: 'numeric',
    minute: '2-digit',
    ...(time.getFullYear() === now.getFullYear() ? {} : { year: 'numeric' }),
  });
}

// ---- Records of the thread's answer ----

export interface ThreadAttachment {
  filename?: string | null;
  status?: string | null;
  error?: string | null;
}

export interface CaseThreadMessage {
  kind: 'message';
  id?: number | string;
  author?: { name?: string | null; email?: string | null; color?: string | null } | null;
  at?: string | null;
  body?: string | null;
  attachments?: ThreadAttachment[] | null;
  source?: string | null;
  unread?: boolean;
}

export interface CaseThreadEvent {
  kind: string;
  event_type?: string | null;
  label?: string | null;
  at?: string | null;
  ref_id?: number | string | null;
}

export type CaseThreadEntry = CaseThreadMessage | CaseThreadEvent;

export interface CaseThreadFeed {
  case_id?: number;
  entries?: CaseThreadEntry[];
}

export function isThreadMessage(entry: CaseThreadEntry): entry is CaseThreadMessage {
  return entry.kind === 'message';
}

/** What an attachment's status says; an unknown status reads as a failure. */
export function attachmentStatusText(attachment: ThreadAttachment): string {
  const error = attachment.error || null;
  switch (attachment.status) {
    case 'processed':
      return 'filed';
    case 'duplicate':
      return 'already on file';
    case 'rejected':
      return `rejected — ${error ?? 'not accepted'}`;
    case 'referenced':
      return 'cited';
    case 'superseded':
      return 'superseded — a newer version is operative';
    case 'removed':
      return 'no longer on this case';
    case 'unverified':
      return 'standing could not be checked';
    default:
      return error ? `processing failed — ${error}` : 'processing failed';
  }
}
