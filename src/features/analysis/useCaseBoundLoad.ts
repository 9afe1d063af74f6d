// A panel's own read of case data, shown only for the case it was read for: every load is
// numbered so only the newest may store; the first load of a case takes the refresh signal
// present then and acknowledges it when it succeeds; later signals reload once each, with
// the 30 s limit of the refresh signal. Leaving or changing the case makes pending answers stale.
import { useCallback, useEffect, useRef, useState } from 'react';
import { toPositiveId } from '../../lib/ids';
import { useRefreshAck, type RefreshSignal } from '../../lib/refreshSignal';

export interface LoadOutcome<S> {
  state: S;
  /** Whether the load counts as done for the refresh signal. */
  ok: boolean;
}

export interface CaseBoundReader<S> {
  read: (caseId: number, signal: AbortSignal | undefined) => Promise<LoadOutcome<S>>;
  /** What a failed read shows. */
  failed: (error: unknown) => S;
  /** Called with each state a load stores. */
  onStored?: (state: S) => void;
}

export interface CaseBoundLoad<S> {
  /** What the newest load stored for this case; null while it loads. */
  state: S | null;
  /** Reloads now (showing the loading state); an argument that is no abort signal counts as none. */
  load: (signal?: unknown) => Promise<boolean>;
}

export function useCaseBoundLoad<S>(
  caseId: unknown,
  refreshSignal: RefreshSignal | null | undefined,
  reader: CaseBoundReader<S>,
): CaseBoundLoad<S> {
  const id = toPositiveId(caseId);
  const [stored, setStored] = useState<{ caseId: number; state: S } | null>(null);
  const [settled, setSettled] = useState<number | null>(null);
  const generation = useRef(0);
  const latest = useRef(reader);
  useEffect(() => {
    latest.current = reader;
  });

  // Stores nothing until its answer is known to be the newest.
  const read = useCallback(
    async (signal: AbortSignal | undefined): Promise<boolean> => {
      if (id === null) return false;
      const mine = ++generation.current;
      const { read: ask, failed, onStored } = latest.current;
      let outcome: LoadOutcome<S>;
      try {
        outcome = await ask(id, signal);
      } catch (error) {
        outcome = { state: failed(error), ok: false };
      }
      if (mine !== generation.current) return false;
      setStored({ caseId: id, state: outcome.state });
      onStored?.(outcome.state);
      return outcome.ok;
    },
    [id],
  );

  const load = useCallback(
    (given?: unknown): Promise<boolean> => {
      if (id === null) return Promise.resolve(false);
      setStored(null);
      return read(given instanceof AbortSignal ? given : undefined);
    },
    [id, read],
  );

  const ready = id !== null && settled === id;
  const { beginAck, commitAck } = useRefreshAck(refreshSignal, id, ready, load);

  useEffect(() => {
    let live = true;
    const taken = beginAck();
    // Nothing of another case shows meanwhile: what is stored is kept by case.
    void read(undefined).then((ok) => {
      if (ok) commitAck(taken);
      if (live) setSettled(id);
    });
    return () => {
      live = false;
      generation.current += 1;
    };
  }, [id, read, beginAck, commitAck]);

  return { state: stored && stored.caseId === id ? stored.state : null, load };
}
