// The case activity thread as one shared query, and the writes every view of it makes through
// one hook: the overview's side column and the correspondence sidecar read the same feed.
import { queryOptions, useMutation, useQuery, useQueryClient } from '@tanstack/react-query';
import { useCallback, useMemo } from 'react';
import { apiErrorStatus } from '../../lib/api';
import { isSamePositiveId, toPositiveId } from '../../lib/ids';
import { isRecord } from '../../lib/records';
import { caseKeys } from '../cases';
import { getCaseThread, markCaseThreadRead, postCaseMessage, type NewCaseMessage } from './api';
import type { CaseThreadEntry } from './model';

export const THREAD_LIMIT = 200;

export const threadKeys = {
  /** Apart from ["case", id], so a refetch of the case record leaves the thread alone. */
  feed: (caseId: unknown) => ['case-thread', String(caseId ?? '')] as const,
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

export function useCaseThreadFeed(caseId: unknown) {
  return useQuery(threadFeedQueryOptions(caseId));
}

export interface ThreadSend {
  caseId: number | string;
  message: NewCaseMessage;
}

/** The writes of the thread; each keeps the shared feed and the unread badges current. */
export function useCaseThreadActions() {
  const client = useQueryClient();
  const send = useMutation({
    mutationFn: ({ caseId, message }: ThreadSend) => postCaseMessage(caseId, message),
    onSuccess: (_answer, { caseId }) => void client.invalidateQueries({ queryKey: threadKeys.feed(caseId) }),
  });
  const markRead = useMutation({
    mutationFn: (caseId: number | string) => markCaseThreadRead(caseId),
    // The cases page's unread badges read the shared counts.
    onSuccess: () => void client.invalidateQueries({ queryKey: caseKeys.unread() }),
  });
  /** The case's messages are out of reach: whatever was shown or on its way goes. */
  const deny = useCallback(
    (caseId: unknown) => {
      const queryKey = threadKeys.feed(caseId);
      void client.cancelQueries({ queryKey });
      client.setQueryData<ThreadFeed>(queryKey, { state: 'denied' });
    },
    [client],
  );
  return useMemo(
    () => ({ send: send.mutateAsync, markRead: markRead.mutateAsync, deny }),
    [send.mutateAsync, markRead.mutateAsync, deny],
  );
}
