// Text recovery of documents without text, one at a time per document. A document is working
// while its retry is pending; the outcome of each stays with the tab, so a row that scrolls
// away and back still tells it.
import { useMutation, useMutationState, useQueryClient } from '@tanstack/react-query';
import { useCallback, useLayoutEffect, useMemo, useRef, useState } from 'react';
import { messageOf } from '../../lib/api';
import { retryQueuedDocument } from '../pipeline';
import { isStartedRetry, REPROCESS_UNAVAILABLE, retryRefusal } from './retryAnswer';

export type ReprocessState = { phase: 'working' } | { phase: 'done' } | { phase: 'error'; reason: string };

export interface Reprocess {
  states: ReadonlyMap<number, ReprocessState>;
  reprocess: (id: number) => void;
}

type Outcome = Exclude<ReprocessState, { phase: 'working' }>;

const WORKING: ReprocessState = { phase: 'working' };

export function useReprocess(caseId: number | string): Reprocess {
  const client = useQueryClient();
  const mutationKey = useMemo(() => ['document-reprocess', String(caseId)] as const, [caseId]);
  const [outcomes, setOutcomes] = useState<ReadonlyMap<number, Outcome>>(() => new Map());
  const settle = (id: number, outcome: Outcome) => setOutcomes((all) => new Map(all).set(id, outcome));
  const { mutate } = useMutation({
    mutationKey,
    mutationFn: (id: number) => retryQueuedDocument(id),
    onSuccess: (answer, id) =>
      settle(
        id,
        isStartedRetry(answer)
          ? { phase: 'done' }
          : { phase: 'error', reason: retryRefusal(answer) ?? REPROCESS_UNAVAILABLE },
      ),
    onError: (error, id) => settle(id, { phase: 'error', reason: messageOf(error) }),
  });
  const working = useMutationState({
    filters: { mutationKey, status: 'pending' },
    select: (mutation) => mutation.state.variables as number,
  });
  const states = useMemo(() => {
    const all = new Map<number, ReprocessState>(outcomes);
    for (const id of working) all.set(id, WORKING);
    return all;
  }, [outcomes, working]);

  // The rows keep one callback, which reads the latest outcomes.
  const settled = useRef(outcomes);
  useLayoutEffect(() => {
    settled.current = outcomes;
  });
  // A document working or done ignores a click; the pending check sees a retry the row
  // does not show yet.
  const reprocess = useCallback(
    (id: number) => {
      if (settled.current.get(id)?.phase === 'done') return;
      const pending = client.isMutating({ mutationKey, predicate: (m) => m.state.variables === id });
      if (pending === 0) mutate(id);
    },
    [client, mutationKey, mutate],
  );
  return { states, reprocess };
}
