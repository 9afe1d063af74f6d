// The docket calls: the case's docket as the page's query holds it, refresh and acquisition,
// and the verified links with their answer cached for 60 s.
import { queryOptions, type QueryClient } from '@tanstack/react-query';
import { casePath, pathId } from '../../lib/casePath';
import { queryClient } from '../../lib/queryClient';
import { okJson, request, type RequestOptions } from '../../lib/request';
import { readDocketRecord } from './model';
import { laterDocketAnswer, takeDocketTicket, type DocketAnswer } from './tickets';

const RECONCILE_FRESH_MS = 60_000;

type JsonBody = Record<string, unknown>;

export const docketKeys = {
  /** A case's docket, the id as text like the case record's key. */
  record: (caseId: number | string) => ['docket', String(caseId)] as const,
  /** A case's refresh request, one at a time. */
  refresh: (caseId: number | string) => ['docket-refresh', String(caseId)] as const,
  /** A case's acquisition request, one at a time. */
  acquisition: (caseId: number | string) => ['docket-acquisition', String(caseId)] as const,
  /** The verified-links answer of a case's docket, the id as text like the case record's key. */
  reconcile: (caseId: number | string) => ['docket-reconcile', String(caseId)] as const,
};

export async function getCaseDocket(caseId: number | string): Promise<unknown> {
  const text = 'Case docket API error';
  return request(casePath(caseId, text, '/docket'), {
    read: (response) => okJson(response, text),
    timedRead: {
      event: 'case.docket',
      measures: (docket) => {
        const entries = Array.isArray(docket) ? docket : (docket as { entries?: unknown } | null)?.entries;
        return { case_id: caseId, row_count: Array.isArray(entries) ? entries.length : 0 };
      },
    },
  });
}

/** The case's docket, numbered as it is asked for. */
export async function fetchDocket(caseId: number): Promise<DocketAnswer> {
  const ticket = takeDocketTicket();
  const record = readDocketRecord(await getCaseDocket(caseId));
  return { caseId, ticket, record };
}

/**
 * The case's docket as its page shows it. Every write into it, its own read's and one made
 * outside it, keeps the answer asked for last. The page's poller reads it again when the page
 * is shown, so the query does not; nothing of it outlives its page.
 */
export function docketQueryOptions(caseId: number) {
  return queryOptions({
    queryKey: docketKeys.record(caseId),
    queryFn: () => fetchDocket(caseId),
    structuralSharing: (held, next) =>
      laterDocketAnswer(held as DocketAnswer | undefined, next as DocketAnswer),
    retry: false,
    refetchOnWindowFocus: false,
    refetchOnReconnect: false,
    networkMode: 'always',
    gcTime: 0,
  });
}

/**
 * Puts a read made outside the query (a poll) into it while the page shows that case; true
 * when it is the answer held now, false when a newer one was.
 */
export function landDocketAnswer(client: QueryClient, answer: DocketAnswer): boolean {
  const { queryKey } = docketQueryOptions(answer.caseId);
  if (!client.getQueryCache().find({ queryKey, exact: true })) return false;
  return client.setQueryData(queryKey, answer) === answer;
}

export async function refreshCaseDocket(caseId: number | string): Promise<unknown> {
  const text = 'Case docket refresh error';
  return request(casePath(caseId, text, '/docket/refresh'), {
    method: 'POST',
    failure: text,
    timedWrite: { event: 'case.docket.refresh', metadata: { case_id: caseId } },
  });
}

function entryPath(caseId: unknown, entryId: unknown, text: string, action: string): string {
  return casePath(caseId, text, `/docket/${pathId(entryId, text)}/${action}`);
}

export async function acquireDocketEntry(
  caseId: number | string,
  entryId: number | string,
): Promise<unknown> {
  const text = 'Case docket acquisition error';
  return request(entryPath(caseId, entryId, text, 'acquire'), {
    method: 'POST',
    failure: text,
    timedWrite: { event: 'case.docket.acquire', metadata: { case_id: caseId, entry_id: entryId } },
  });
}

/**
 * The case's reconcile answer, fresh for 60 s; a failed read stores nothing. It lives in the
 * page's query cache, so a change of user forgets it with everything else there.
 */
export function docketReconcileQueryOptions(caseId: number | string) {
  const text = 'Docket reconcile error';
  const path = casePath(caseId, text, '/docket/reconcile');
  return queryOptions({
    queryKey: docketKeys.reconcile(caseId),
    queryFn: () => request<unknown>(path, { failure: text }),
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
  const query = queryClient.getQueryCache().find({ queryKey: docketKeys.reconcile(caseId), exact: true });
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
function reconcileChange(
  caseId: number | string,
  path: string,
  options: RequestOptions<unknown>,
  text: string,
) {
  return request(path, {
    ...options,
    read: (response) => {
      // Only marked stale: a read still on its way lands rather than failing.
      void queryClient.invalidateQueries({
        queryKey: docketKeys.reconcile(caseId),
        exact: true,
        refetchType: 'none',
      });
      return okJson(response, text);
    },
  });
}

export async function linkDocketEntry(
  caseId: number | string,
  entryId: number | string,
  documentId: number | string,
  candidate?: DocketCandidateRef | null,
): Promise<unknown> {
  const text = 'Docket link error';
  const path = entryPath(caseId, entryId, text, 'link');
  const body: JsonBody = { document_id: pathId(documentId, text) };
  if (candidate) Object.assign(body, candidateFields(candidate));
  return reconcileChange(caseId, path, { method: 'POST', json: body }, text);
}

export async function declineDocketCandidate(
  caseId: number | string,
  entryId: number | string,
  candidate: DocketCandidateRef,
  reason = 'incorrect_match',
): Promise<unknown> {
  const text = 'Docket decline error';
  const path = entryPath(caseId, entryId, text, 'decline');
  const body = { document_id: candidate?.document_id ?? null, ...candidateFields(candidate), reason };
  return reconcileChange(caseId, path, { method: 'POST', json: body }, text);
}

export async function unlinkDocketEntry(caseId: number | string, entryId: number | string): Promise<unknown> {
  const text = 'Docket unlink error';
  return reconcileChange(caseId, entryPath(caseId, entryId, text, 'unlink'), { method: 'POST' }, text);
}
