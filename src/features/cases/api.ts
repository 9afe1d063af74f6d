// The case service: the cases list and case record as shared cached queries, the activity
// thread, notes, priority, docket, analyses, corrections and the matter pulse.
// Every id placed in a path passes toPositiveId and every query value is encoded, so text
// from an answer or the address bar can never reshape a request.
import { queryOptions, useQuery } from '@tanstack/react-query';
import { ApiError, apiCall, apiErrorStatus, apiUrl, readJsonOrThrow } from '../../lib/api';
import { toPositiveId } from '../../lib/ids';
import { queryClient } from '../../lib/queryClient';
import { answerFailure, jsonInit, okJson, plainRead, timedRead, timedWrite } from '../../lib/request';
import { CASES_LIST_LIMIT, readCaseList } from './caseList';
import type {
  CaseFieldCorrection,
  CaseNote,
  CasePulse,
  CaseRecord,
  CaseSummary,
  CaseThreadFeed,
  NewCaseNote,
  UnreadCounts,
} from './model';

const STALE_MS = 30_000;
const UNREAD_STALE_MS = 60_000;
const RECONCILE_FRESH_MS = 60_000;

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
  /** The verified-links answer of a case's docket, the id as text like `detail`. */
  reconcile: (caseId: number | string) => ['docket-reconcile', String(caseId)] as const,
};

type JsonBody = Record<string, unknown>;

/** An id that names no record is refused before sending, like the answer for a missing one. */
function pathId(value: unknown, text: string): number {
  const id = toPositiveId(value);
  if (id === null) throw new ApiError(`${text}: 404`, 404);
  return id;
}

function casePath(caseId: unknown, text: string, rest = ''): string {
  return `/api/cases/${pathId(caseId, text)}${rest}`;
}

// ---- Cached queries ----

export async function fetchCases(params: CasesListParams = {}): Promise<CaseSummary[]> {
  const { search, county, caseStage, limit = CASES_LIST_LIMIT } = params;
  const query = new URLSearchParams({ limit: String(limit) });
  if (search) query.set('search', search);
  if (county) query.set('county', county);
  if (caseStage) query.set('case_stage', caseStage);
  return timedRead(
    'cases.list',
    apiUrl(`/api/cases?${query.toString()}`),
    async (response) => {
      // The list shows no backend detail and carries no status.
      if (!response.ok) throw new Error(`Cases API error: ${response.status}`);
      return readCaseList(await response.json());
    },
    (cases) => ({
      count: cases?.length ?? 0,
      limit,
      has_search: Boolean(search),
      county: county || null,
      case_stage: caseStage || null,
    }),
  );
}

export function casesQueryOptions(params: CasesListParams = {}) {
  return queryOptions({
    queryKey: caseKeys.list(params),
    queryFn: () => fetchCases(params),
    staleTime: STALE_MS,
  });
}

export function useCases(
  search?: string,
  county?: string,
  caseStage?: string,
  limit = CASES_LIST_LIMIT,
  enabled = true,
) {
  return useQuery({ ...casesQueryOptions({ search, county, caseStage, limit }), enabled });
}

/** Every case, skeleton cases included, up to the list's limit. */
export async function listAllCases(): Promise<CaseSummary[]> {
  const query = new URLSearchParams({ limit: String(CASES_LIST_LIMIT), include_skeleton: 'true' });
  return readCaseList(await apiCall<unknown>('GET', `/api/cases?${query}`, 'Cases'));
}

export async function fetchCase(caseId: number | string): Promise<CaseRecord> {
  const path = casePath(caseId, 'Case API error');
  return timedRead(
    'case.detail',
    apiUrl(path),
    async (response) => {
      if (!response.ok) throw new ApiError(`Case API error: ${response.status}`, response.status);
      return (await response.json()) as CaseRecord;
    },
    (record) => ({
      case_id: caseId,
      document_count: Array.isArray(record?.documents) ? record.documents.length : 0,
    }),
  );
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

// ---- Thread and unread counts (these send the browser's credentials) ----

export async function getCaseThread(caseId: number | string, limit = 200): Promise<CaseThreadFeed> {
  const query = new URLSearchParams({ limit: String(limit) });
  const response = await fetch(apiUrl(casePath(caseId, 'Thread error', `/messages?${query}`)), {
    credentials: 'include',
  });
  return readJsonOrThrow<CaseThreadFeed>(response, 'Thread');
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
  const payload: JsonBody = { body: m.body, reply_to_message_id: m.replyToMessageId ?? null };
  if (m.clientKey) payload.client_key = m.clientKey;
  if (Array.isArray(m.documentReferences) && m.documentReferences.length > 0)
    payload.document_references = m.documentReferences;
  const response = await fetch(
    apiUrl(casePath(caseId, 'Post message error', '/messages')),
    jsonInit('POST', payload, { credentials: 'include' }),
  );
  return readJsonOrThrow(response, 'Post message');
}

export async function markCaseThreadRead(caseId: number | string): Promise<unknown> {
  const response = await fetch(apiUrl(casePath(caseId, 'Mark read error', '/messages/read')), {
    method: 'POST',
    credentials: 'include',
  });
  return readJsonOrThrow(response, 'Mark read');
}

export async function fetchUnreadCounts(): Promise<UnreadCounts> {
  const response = await fetch(apiUrl('/api/messages/unread'), { credentials: 'include' });
  return readJsonOrThrow<UnreadCounts>(response, 'Unread counts');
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
  return timedWrite(
    apiUrl(casePath(caseId, text)),
    jsonInit('PATCH', { is_priority: Boolean(isPriority) }),
    'case.priority.update',
    { case_id: caseId, is_priority: Boolean(isPriority) },
    text,
  );
}

export async function getLaborLawAnalysis(caseId: number | string, signal?: AbortSignal): Promise<unknown> {
  const text = 'Labor Law analysis API error';
  return plainRead(apiUrl(casePath(caseId, text, '/labor-law-analysis')), text, signal);
}

export async function getCaseDocket(caseId: number | string): Promise<unknown> {
  const text = 'Case docket API error';
  const url = apiUrl(casePath(caseId, text, '/docket'));
  return timedRead(
    'case.docket',
    url,
    (response) => okJson(response, text),
    (docket) => {
      const entries = Array.isArray(docket) ? docket : (docket as { entries?: unknown } | null)?.entries;
      return { case_id: caseId, row_count: Array.isArray(entries) ? entries.length : 0 };
    },
  );
}

export async function refreshCaseDocket(caseId: number | string): Promise<unknown> {
  const text = 'Case docket refresh error';
  return timedWrite(
    apiUrl(casePath(caseId, text, '/docket/refresh')),
    { method: 'POST' },
    'case.docket.refresh',
    { case_id: caseId },
    text,
  );
}

function entryPath(caseId: unknown, entryId: unknown, text: string, action: string): string {
  return casePath(caseId, text, `/docket/${pathId(entryId, text)}/${action}`);
}

export async function acquireDocketEntry(
  caseId: number | string,
  entryId: number | string,
): Promise<unknown> {
  const text = 'Case docket acquisition error';
  return timedWrite(
    apiUrl(entryPath(caseId, entryId, text, 'acquire')),
    { method: 'POST' },
    'case.docket.acquire',
    { case_id: caseId, entry_id: entryId },
    text,
  );
}

/**
 * The case's reconcile answer, fresh for 60 s; a failed read stores nothing. It lives in the
 * page's query cache, so a change of user forgets it with everything else there.
 */
export function docketReconcileQueryOptions(caseId: number | string) {
  const text = 'Docket reconcile error';
  const url = apiUrl(casePath(caseId, text, '/docket/reconcile'));
  return queryOptions({
    queryKey: caseKeys.reconcile(caseId),
    queryFn: () => plainRead<unknown>(url, text),
    staleTime: RECONCILE_FRESH_MS,
    gcTime: RECONCILE_FRESH_MS,
    retry: false,
    networkMode: 'always',
  });
}

/** The fresh answer when there is one, unless `force`; otherwise asks. */
export async function getDocketReconcile(caseId: number | string, force = false): Promise<unknown> {
  const options = docketReconcileQueryOptions(caseId);
  if (!force) return queryClient.fetchQuery(options);
  // A forced read always asks: one still on its way no longer counts.
  void queryClient.cancelQueries(
    { queryKey: options.queryKey, exact: true },
    { silent: true, revert: false },
  );
  return queryClient.fetchQuery({ ...options, staleTime: 0 });
}

/** Candidates in the case's fresh reconcile answer, without asking; null when there is none. */
export function getCachedReconcileCount(caseId: number | string): number | null {
  const query = queryClient.getQueryCache().find({ queryKey: caseKeys.reconcile(caseId), exact: true });
  if (!query || query.isStaleByTime(RECONCILE_FRESH_MS)) return null;
  const candidates = (query.state.data as { candidates?: unknown } | null)?.candidates;
  return Array.isArray(candidates) ? candidates.length : 0;
}

export interface DocketCandidateRef {
  document_id?: number | null;
  candidate_key?: string | null;
  docket_number?: number | string | null;
  source_case_number?: string | null;
  docket_filed_date?: string | null;
  docket_title?: string | null;
  unicourt_document_id?: string | null;
}

function candidateFields(candidate: DocketCandidateRef | null | undefined): JsonBody {
  return {
    candidate_key: candidate?.candidate_key ?? null,
    docket_number: candidate?.docket_number ?? null,
    source_case_number: candidate?.source_case_number ?? null,
    docket_filed_date: candidate?.docket_filed_date ?? null,
    docket_title: candidate?.docket_title ?? null,
    unicourt_document_id: candidate?.unicourt_document_id ?? null,
  };
}

/** Link, decline and unlink change the candidates, so the stored answer goes once they are answered. */
async function reconcileChange(caseId: number | string, url: string, init: RequestInit, text: string) {
  const response = await fetch(url, init);
  // Only marked stale: a read still on its way lands rather than failing.
  void queryClient.invalidateQueries({
    queryKey: caseKeys.reconcile(caseId),
    exact: true,
    refetchType: 'none',
  });
  return okJson(response, text);
}

export async function linkDocketEntry(
  caseId: number | string,
  entryId: number | string,
  documentId: number | string,
  candidate?: DocketCandidateRef | null,
): Promise<unknown> {
  const text = 'Docket link error';
  const url = apiUrl(entryPath(caseId, entryId, text, 'link'));
  const body: JsonBody = { document_id: pathId(documentId, text) };
  if (candidate) Object.assign(body, candidateFields(candidate));
  return reconcileChange(caseId, url, jsonInit('POST', body), text);
}

export async function declineDocketCandidate(
  caseId: number | string,
  entryId: number | string,
  candidate: DocketCandidateRef,
  reason = 'incorrect_match',
): Promise<unknown> {
  const text = 'Docket decline error';
  const url = apiUrl(entryPath(caseId, entryId, text, 'decline'));
  const body = { document_id: candidate?.document_id ?? null, ...candidateFields(candidate), reason };
  return reconcileChange(caseId, url, jsonInit('POST', body), text);
}

export async function unlinkDocketEntry(caseId: number | string, entryId: number | string): Promise<unknown> {
  const text = 'Docket unlink error';
  return reconcileChange(
    caseId,
    apiUrl(entryPath(caseId, entryId, text, 'unlink')),
    { method: 'POST' },
    text,
  );
}

/** A 404 means the date service is not available yet; the error carries the status. */
export async function correctDocumentDate(
  caseId: number | string,
  documentId: number | string,
  date: string | null,
): Promise<unknown> {
  const text = 'Document date update error';
  const url = apiUrl(casePath(caseId, text, `/documents/${pathId(documentId, text)}/date`));
  return timedWrite(
    url,
    jsonInit('PATCH', { document_date: date }),
    'case.document.date_correct',
    { case_id: caseId, document_id: documentId },
    text,
    true,
  );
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
  return timedWrite(
    apiUrl(casePath(caseId, text, '/fields')),
    jsonInit('PATCH', body),
    'case.field_correct',
    { case_id: caseId, field: correction.field },
    text,
    true,
  );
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
  return plainRead<CasePulse>(apiUrl(casePath(caseId, text, `/pulse?${query}`)), text, options.signal);
}

export interface SnapshotsResult {
  available: boolean;
  snapshots: unknown[];
}

/** A 503 means the sealed-snapshot runtime is not active in this deployment; that is no error. */
export async function getLaborLawSnapshots(
  caseId: number | string,
  signal?: AbortSignal,
): Promise<SnapshotsResult> {
  const text = 'Snapshot read error';
  const response = await fetch(
    apiUrl(casePath(caseId, text, '/labor-law-analysis/snapshots')),
    signal ? { signal } : {},
  );
  if (response.status === 503) return { available: false, snapshots: [] };
  if (!response.ok) throw await answerFailure(response, text);
  const answer: unknown = await response.json();
  return { available: true, snapshots: Array.isArray(answer) ? answer : [] };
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
  const response = await fetch(
    apiUrl(casePath(caseId, text, '/notes')),
    jsonInit('POST', body, { credentials: 'include' }),
  );
  if (!response.ok) throw await answerFailure(response, text);
  return { note: (await response.json()) as CaseNote, replayed: response.status === 200 };
}
