// The hooks every view of the activity thread shares: the overview's side column and the
// correspondence sidecar read one feed and write through one set of mutations.
import {
  useIsMutating,
  useMutation,
  useQuery,
  useQueryClient,
  type Mutation,
  type MutationFilters,
} from '@tanstack/react-query';
import { useCallback, useMemo } from 'react';
import { caseKeys } from '../cases';
import {
  markCaseThreadRead,
  postCaseMessage,
  threadFeedQueryOptions,
  threadKeys,
  type NewCaseMessage,
  type ThreadFeed,
} from './api';

export function useCaseThreadFeed(caseId: unknown) {
  return useQuery(threadFeedQueryOptions(caseId));
}

export interface ThreadSend {
  caseId: number | string;
  message: NewCaseMessage;
}

/** The case's sends still out. */
const sendsOf = (caseKey: string): MutationFilters => ({
  mutationKey: threadKeys.sends(),
  predicate: (mutation) =>
    mutation.state.status === 'pending' &&
    String((mutation as Mutation<unknown, Error, ThreadSend>).state.variables?.caseId ?? '') === caseKey,
});

/** Whether a message of the case is on its way, from any view. */
export function useThreadSending(caseId: unknown): boolean {
  return useIsMutating(sendsOf(String(caseId ?? ''))) > 0;
}

/** The writes of the thread; each keeps the shared feed and the unread badges current. */
export function useCaseThreadActions() {
  const client = useQueryClient();
  const send = useMutation({
    mutationKey: threadKeys.sends(),
    mutationFn: ({ caseId, message }: ThreadSend) => postCaseMessage(caseId, message),
    onSuccess: (_answer, { caseId }) => void client.invalidateQueries({ queryKey: threadKeys.feed(caseId) }),
  });
  const markRead = useMutation({
    mutationFn: (caseId: number | string) => markCaseThreadRead(caseId),
    // The cases page's unread badges read the shared counts.
    onSuccess: () => void client.invalidateQueries({ queryKey: caseKeys.unread() }),
  });
  /** Read from the cache, not the last render: a second press in the same frame finds it too. */
  const isSending = useCallback(
    (caseId: unknown) => client.isMutating(sendsOf(String(caseId ?? ''))) > 0,
    [client],
  );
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
    () => ({ send: send.mutateAsync, markRead: markRead.mutateAsync, isSending, deny }),
    [send.mutateAsync, markRead.mutateAsync, isSending, deny],
  );
}
