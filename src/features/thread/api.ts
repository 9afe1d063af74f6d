// The thread's backend calls, every one with the browser's credentials, and the feed's query.
import { queryOptions } from '@tanstack/react-query';
import { apiErrorStatus } from '../../lib/api';
import { casePath } from '../../lib/casePath';
import { isSamePositiveId, toPositiveId } from '../../lib/ids';
import { isRecord } from '../../lib/records';
import { request } from '../../lib/request';
import type { CaseThreadEntry, CaseThreadFeed } from './model';

export async function getCaseThread(caseId: number | string, limit = 200): Promise<CaseThreadFeed> {
  const query = new URLSearchParams({ limit: String(limit) });
  return request<CaseThreadFeed>(casePath(caseId, 'Thread error', `/messages?${query}`), {
    credentials: 'include',
    label: 'Thread',
  });
}

export interface NewCaseMessage {
  body: string;
  replyToMessageId?: number | string | null;
  clientKey?: string | null;
  documentReferences?: unknown[] | null;
}

/** Takes the message as separate arguments or as one object; both forms send the same body. */
export async function postCaseMessage(
  caseId: number | string,
  message: string | NewCaseMessage,
  replyToMessageId: number | string | null = null,
  clientKey?: string | null,
  documentReferences?: unknown[] | null,
): Promise<unknown> {
  const m: NewCaseMessage =
    typeof message === 'string'
      ? { body: message, replyToMessageId, clientKey, documentReferences }
      : message;
  const payload: Record<string, unknown> = { body: m.body, reply_to_message_id: m.replyToMessageId ?? null };
  if (m.clientKey) payload.client_key = m.clientKey;
  if (Array.isArray(m.documentReferences) && m.documentReferences.length > 0)
    payload.document_references = m.documentReferences;
  return request(casePath(caseId, 'Post message error', '/messages'), {
    method: 'POST',
    json: payload,
    credentials: 'include',
    label: 'Post message',
  });
}

export async function markCaseThreadRead(caseId: number | string): Promise<unknown> {
  return request(casePath(caseId, 'Mark read error', '/messages/read'), {
    method: 'POST',
    credentials: 'include',
    label: 'Mark read',
  });
}

// ---- The feed as one shared query ----

export const THREAD_LIMIT = 200;

export const threadKeys = {
  /** Apart from ["case", id], so a refetch of the case record leaves the thread alone. */
  feed: (caseId: unknown) => ['case-thread', String(caseId ?? '')] as const,
  /** The sends of every case (a mutation key); which case each is for is in its variables. */
  sends: () => ['case-thread-send'] as const,
};

/** What a thread read gave: the entries, or why there are none to show. */
export type ThreadFeed =
  | { state: 'entries'; entries: CaseThreadEntry[] }
  /** The answer named another case. */
  | { state: 'foreign' }
  | { state: 'unprovisioned' }
  | { state: 'denied' };

function entriesOf(answer: unknown): CaseThreadEntry[] {
  const entries = isRecord(answer) ? answer.entries : undefined;
  return Array.isArray(entries) ? entries.filter((e): e is CaseThreadEntry => isRecord(e)) : [];
}

/** Any other failure is raised, so the entries already shown stay. */
export async function loadThreadFeed(caseId: unknown): Promise<ThreadFeed> {
  try {
    const answer: unknown = await getCaseThread(
      typeof caseId === 'number' || typeof caseId === 'string' ? caseId : '',
      THREAD_LIMIT,
    );
    return isRecord(answer) && isSamePositiveId(answer.case_id, toPositiveId(caseId))
      ? { state: 'entries', entries: entriesOf(answer) }
      : { state: 'foreign' };
  } catch (error) {
    const status = apiErrorStatus(error);
    if (status === 503) return { state: 'unprovisioned' };
    if (status === 403 || status === 404) return { state: 'denied' };
    throw error;
  }
}

export function threadFeedQueryOptions(caseId: unknown) {
  return queryOptions({
    queryKey: threadKeys.feed(caseId),
    queryFn: () => loadThreadFeed(caseId),
    // A view asks again when it is shown and after every change; a failure is shown at once.
    retry: false,
    refetchOnWindowFocus: false,
  });
}
