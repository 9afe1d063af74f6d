// Text recovery of documents without text, one at a time per document. The outcome of each
// stays with the tab, so a row that scrolls away and back still tells it.
import { useCallback, useRef, useState } from 'react';
import { messageOf } from '../../lib/api';
import { retryQueuedDocument } from '../pipeline';
import { isStartedRetry, REPROCESS_UNAVAILABLE, retryRefusal } from './retryAnswer';

export type ReprocessState = { phase: 'working' } | { phase: 'done' } | { phase: 'error'; reason: string };

export interface Reprocess {
  states: ReadonlyMap<number, ReprocessState>;
  reprocess: (id: number) => void;
}

export function useReprocess(): Reprocess {
  const [states, setStates] = useState<ReadonlyMap<number, ReprocessState>>(() => new Map());
  // Documents working or done: a click on them is ignored.
  const locked = useRef(new Set<number>());
  const reprocess = useCallback((id: number) => {
    if (locked.current.has(id)) return;
    locked.current.add(id);
    const settle = (state: ReprocessState) => {
      if (state.phase === 'error') locked.current.delete(id);
      setStates((all) => new Map(all).set(id, state));
    };
    settle({ phase: 'working' });
    retryQueuedDocument(id)
      .then((answer) =>
        settle(
          isStartedRetry(answer)
            ? { phase: 'done' }
            : { phase: 'error', reason: retryRefusal(answer) ?? REPROCESS_UNAVAILABLE },
        ),
      )
      .catch((error: unknown) => settle({ phase: 'error', reason: messageOf(error) }));
  }, []);
  return { states, reprocess };
}
