// The thread's backend calls; every one sends the browser's credentials.
import { casePath } from '../../lib/casePath';
import { request } from '../../lib/request';
import type { CaseThreadFeed } from './model';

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
