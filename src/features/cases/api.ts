// The case service: the cases list and case record as shared cached queries, the activity
// thread, notes, priority, docket, analyses, corrections and the matter pulse.
// Every id placed in a path passes toPositiveId and every query value is encoded, so text
// from an answer or the address bar can never reshape a request.
import {
  queryOptions,
  useIsMutating,
  useMutation,
  useQuery,
  useQueryClient,
  type Mutation,
  type MutationFilters,
} from '@tanstack/react-query';
import { useCallback } from 'react';
import { ApiError, apiErrorStatus } from '../../lib/api';
import { casePath, pathId } from '../../lib/casePath';
import { isSamePositiveId } from '../../lib/ids';
import { isRecord } from '../../lib/records';
import { withTimeout } from '../../lib/refreshSignal';
import { answerFailure, request } from '../../lib/request';
import { CASES_LIST_LIMIT, readCaseList } from './caseList';
import type {
  CaseFieldCorrection,
  CaseNote,
  CasePulse,
  CaseRecord,
  CaseSummary,
  NewCaseNote,
  UnreadCounts,
} from './model';

const STALE_MS = 30_000;
const UNREAD_STALE_MS = 60_000;

export { CASES_LIST_LIMIT };

export interface CasesListParams {
  search?: string;
  county?: string;
  caseStage?: string;
  limit?: number;
}

export const caseKeys = {
  lists: () => ['cases'] as const,
  list: ({ search, county, caseStage, limit = CASES_LIST_LIMIT }: CasesListParams = {}) =>
    ['cases', { search, county, caseStage, limit }] as const,
  /** The case id is always text here, so prefetches and invalidations must use text too. */
  detail: (caseId: number | string) => ['case', String(caseId)] as const,
  /** The shared unread-counts query of the cases workspace. */
  unread: () => ['messages-unread'] as const,
  /** Apart from ["case", id], so a refetch of the case record leaves the pulse alone. */
  pulse: (caseId: number | string) => ['case-pulse', String(caseId)] as const,
  /** The writes that raise or relegate a case (a mutation key). */
  priority: () => ['case-priority'] as const,
};

type JsonBody = Record<string, unknown>;

// ---- Cached queries ----

export async function fetchCases(params: CasesListParams = {}): Promise<CaseSummary[]> {
  const { search, county, caseStage, limit = CASES_LIST_LIMIT } = params;
  const query = new URLSearchParams({ limit: String(limit) });
  if (search) query.set('search', search);
  if (county) query.set('county', county);
  if (caseStage) query.set('case_stage', caseStage);
  // The list shows no backend detail and carries no status, also for an answer it cannot read.
  const failure = (response: Response) => new Error(`Cases API error: ${response.status}`);
  return request(`/api/cases?${query.toString()}`, {
    read: async (response) => {
      if (!response.ok) throw failure(response);
      return readCaseList(await response.json());
    },
    unreadable: failure,
    timedRead: {
      event: 'cases.list',
      measures: (cases) => ({
        count: cases?.length ?? 0,
        limit,
        has_search: Boolean(search),
        county: county || null,
        case_stage: caseStage || null,
      }),
    },
  });
}

export function casesQueryOptions(params: CasesListParams = {}) {
  return queryOptions({
    queryKey: caseKeys.list(params),
    queryFn: () => fetchCases(params),
    staleTime: STALE_MS,
  });
}

export interface UseCasesOptions extends CasesListParams {
  /** False holds the request back; true unless given. */
  enabled?: boolean;
}

/** The cases list (at most `limit`, 500 unless given), shared by every view under its key. */
export function useCases({ enabled = true, ...params }: UseCasesOptions = {}) {
  return useQuery({ ...casesQueryOptions(params), enabled });
}

/** Every case, skeleton cases included, up to the list's limit. */
export async function listAllCases(): Promise<CaseSummary[]> {
  const query = new URLSearchParams({ limit: String(CASES_LIST_LIMIT), include_skeleton: 'true' });
  return readCaseList(await request<unknown>(`/api/cases?${query}`, { method: 'GET', label: 'Cases' }));
}

export async function fetchCase(caseId: number | string): Promise<CaseRecord> {
  const path = casePath(caseId, 'Case API error');
  return request(path, {
    read: async (response) => {
      if (!response.ok) throw new ApiError(`Case API error: ${response.status}`, response.status);
      return (await response.json()) as CaseRecord;
    },
    timedRead: {
      event: 'case.detail',
      measures: (record) => ({
        case_id: caseId,
        document_count: Array.isArray(record?.documents) ? record.documents.length : 0,
      }),
    },
  });
}

/** Never retried after a 4xx answer; otherwise at most two retries. */
export function retryCaseRecord(failureCount: number, error: unknown): boolean {
  const status = apiErrorStatus(error);
  if (status !== undefined && status >= 400 && status < 500) return false;
  return failureCount < 2;
}

export function caseQueryOptions(caseId: number | string) {
  return queryOptions({
    queryKey: caseKeys.detail(caseId),
    queryFn: () => fetchCase(caseId),
    staleTime: STALE_MS,
    retry: retryCaseRecord,
  });
}

export function useCase(caseId: number | string | null | undefined) {
  const given = caseId !== null && caseId !== undefined && caseId !== '';
  return useQuery({ ...caseQueryOptions(given ? caseId : ''), enabled: given });
}

// ---- Unread counts (sends the browser's credentials) ----

export async function fetchUnreadCounts(): Promise<UnreadCounts> {
  return request<UnreadCounts>('/api/messages/unread', { credentials: 'include', label: 'Unread counts' });
}

/** Asked again only when a view mounts after a minute; a failure is neither retried nor shown. */
export function unreadCountsQueryOptions() {
  return queryOptions({
    queryKey: caseKeys.unread(),
    queryFn: fetchUnreadCounts,
    staleTime: UNREAD_STALE_MS,
    retry: false,
    refetchOnWindowFocus: false,
  });
}

// ---- Case calls ----

export async function setCasePriority(caseId: number | string, isPriority: boolean): Promise<unknown> {
  const text = 'Case update error';
  return request(casePath(caseId, text), {
    method: 'PATCH',
    json: { is_priority: Boolean(isPriority) },
    failure: text,
    timedWrite: {
      event: 'case.priority.update',
      metadata: { case_id: caseId, is_priority: Boolean(isPriority) },
    },
  });
}

export interface PriorityChange {
  caseId: number | string;
  isPriority: boolean;
}

/** The priority changes still out for the case. */
const priorityOf = (caseId: number | string) => ({
  mutationKey: caseKeys.priority(),
  predicate: (mutation: Mutation<unknown, Error, PriorityChange>) =>
    mutation.state.status === 'pending' && String(mutation.state.variables?.caseId) === String(caseId),
});

/**
 * Raising or relegating a case: nothing changes locally first, the lists refetch once it is
 * stored. A case whose change is still out takes no other until it is answered; the hook's
 * function tells whether it sent one.
 */
export function useSetCasePriority() {
  const client = useQueryClient();
  const { mutate } = useMutation({
    mutationKey: caseKeys.priority(),
    mutationFn: ({ caseId, isPriority }: PriorityChange) => setCasePriority(caseId, isPriority),
    onSuccess: () => client.invalidateQueries({ queryKey: caseKeys.lists() }),
  });
  return useCallback(
    (change: PriorityChange, onError: (error: unknown) => void) => {
      // Read from the cache, not the last render: a second press in the same frame is ignored too.
      if (client.isMutating(priorityOf(change.caseId) as MutationFilters) > 0) return false;
      mutate(change, { onError });
      return true;
    },
    [client, mutate],
  );
}

/** Whether a priority change of the case is out. */
export function useCasePriorityPending(caseId: number | string): boolean {
  return useIsMutating(priorityOf(caseId) as MutationFilters) > 0;
}

/** A 404 means the date service is not available yet; the error carries the status. */
export async function correctDocumentDate(
  caseId: number | string,
  documentId: number | string,
  date: string | null,
): Promise<unknown> {
  const text = 'Document date update error';
  return request(casePath(caseId, text, `/documents/${pathId(documentId, text)}/date`), {
    method: 'PATCH',
    json: { document_date: date },
    failure: text,
    withStatus: true,
    timedWrite: {
      event: 'case.document.date_correct',
      metadata: { case_id: caseId, document_id: documentId },
    },
  });
}

/** A 404 means the correction service is not deployed; the error carries the status. */
export async function correctCaseField(
  caseId: number | string,
  correction: CaseFieldCorrection,
): Promise<unknown> {
  const text = 'Case field correction error';
  const body: JsonBody = { field: correction.field, value: correction.value };
  if (correction.source_document_id !== null && correction.source_document_id !== undefined)
    body.source_document_id = correction.source_document_id;
  if (correction.source_note) body.source_note = correction.source_note;
  return request(casePath(caseId, text, '/fields'), {
    method: 'PATCH',
    json: body,
    failure: text,
    withStatus: true,
    timedWrite: { event: 'case.field_correct', metadata: { case_id: caseId, field: correction.field } },
  });
}

export interface PulseOptions {
  limit?: number;
  signal?: AbortSignal;
}

/** Takes the limit and signal as separate arguments or as one options object. */
export async function getCasePulse(
  caseId: number | string,
  limitOrOptions: number | PulseOptions = 10,
  signal?: AbortSignal,
): Promise<CasePulse> {
  const options = typeof limitOrOptions === 'number' ? { limit: limitOrOptions, signal } : limitOrOptions;
  const text = 'Case pulse error';
  const query = new URLSearchParams({ limit: String(options.limit ?? 10) });
  return request<CasePulse>(casePath(caseId, text, `/pulse?${query}`), {
    failure: text,
    signal: options.signal,
  });
}

export const PULSE_LIMIT = 10;
export const PULSE_POLL_MS = 45_000;

/** A pulse read: the pulse when the answer names the case asked about; any other is refused. */
export type PulseRead = { bound: true; pulse: CasePulse } | { bound: false };

export const boundPulse = (read: PulseRead | undefined): CasePulse | null =>
  read?.bound ? read.pulse : null;

/**
 * The case's matter pulse, one query for every view of it (the page's poller, the pulse card,
 * the Modules tab). A read still out after twice the poll interval is given up.
 */
export function casePulseQueryOptions(caseId: number) {
  return queryOptions({
    queryKey: caseKeys.pulse(caseId),
    queryFn: ({ signal }): Promise<PulseRead> => {
      const attempt = withTimeout(
        (expiry) => getCasePulse(caseId, { limit: PULSE_LIMIT, signal: expiry }),
        PULSE_POLL_MS * 2,
        'pulse read timed out',
      );
      signal.addEventListener('abort', attempt.abort, { once: true });
      return attempt.promise.then((answer: unknown) =>
        isRecord(answer) && isSamePositiveId(answer.case_id, caseId)
          ? { bound: true, pulse: answer as CasePulse }
          : { bound: false },
      );
    },
    // Asked when a view shows it and as the page polls; a failure waits for the next poll.
    retry: false,
    refetchOnWindowFocus: false,
    networkMode: 'always',
    // Nothing of a case's pulse outlives its page.
    gcTime: 0,
  });
}

export interface CreatedNote {
  note: CaseNote;
  /** The backend had already stored this promotion (answered 200). */
  replayed: boolean;
}

/** Takes the note as separate arguments or as one `NewCaseNote`; both forms send the same body. */
export async function createCaseNote(
  caseId: number | string,
  note: string | NewCaseNote,
  tag: string | null = null,
  author = '',
  sourceConversationId?: string | null,
  sourceMessageId?: string | null,
): Promise<CreatedNote> {
  const given =
    typeof note === 'string'
      ? {
          content: note,
          tag,
          author,
          source_conversation_id: sourceConversationId,
          source_message_id: sourceMessageId,
        }
      : note;
  const conversation = given.source_conversation_id || null;
  const message = given.source_message_id || null;
  if (Boolean(conversation) !== Boolean(message))
    throw new Error('Promotion requires both source ids or neither');
  const text = 'Create note error';
  const body: NewCaseNote = {
    content: given.content,
    tag: (given.tag || null) as NewCaseNote['tag'],
    author: given.author,
  };
  if (conversation && message) {
    body.source_conversation_id = conversation;
    body.source_message_id = message;
  }
  return request(casePath(caseId, text, '/notes'), {
    method: 'POST',
    json: body,
    credentials: 'include',
    read: async (response) => {
      if (!response.ok) throw await answerFailure(response, text);
      return { note: (await response.json()) as CaseNote, replayed: response.status === 200 };
    },
  });
}
