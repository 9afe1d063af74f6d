// The case page's refresh signal: raised when the matter pulse sees the case change, and
// answered by every panel that holds case-derived data of its own, exactly once per change.
import { useCallback, useEffect, useLayoutEffect, useRef, useState } from 'react';
import { toPositiveId } from './ids';

export interface RefreshSignal {
  caseId: number;
  /** The change cursor of the pulse that raised it. */
  cursor: string;
  /** Grows with every pulse poll of the case, so an unanswered signal is tried again. */
  tick: number;
}

export const REFRESH_TIMEOUT_MS = 30_000;
/** Why a refresh that took too long was stopped; panels that show the failure show this. */
export const REFRESH_TIMED_OUT = 'The refresh took longer than 30 seconds and was stopped.';

/** Two signals with the same key are the same change. */
export function refreshSignalKey(signal: Pick<RefreshSignal, 'caseId' | 'cursor'>): string {
  return `${signal.caseId}:${signal.cursor}`;
}

/**
 * Runs `work` with an abort signal and gives up after `ms`: the work is aborted with `message`
 * as the reason (so a request it cut reads the same in every browser) and the promise rejects
 * with `message`, whether or not the work notices the abort.
 */
export function withTimeout<T>(work: (signal: AbortSignal) => Promise<T>, ms: number, message: string) {
  const controller = new AbortController();
  let timer: ReturnType<typeof setTimeout> | undefined;
  const expired = new Promise<never>((_, reject) => {
    timer = setTimeout(() => {
      controller.abort(new DOMException(message, 'TimeoutError'));
      reject(new Error(message));
    }, ms);
  });
  // A work that throws at once rejects like one that fails later.
  const started = new Promise<T>((resolve) => resolve(work(controller.signal)));
  const promise = Promise.race([started, expired]).finally(() => clearTimeout(timer));
  return { promise, abort: () => controller.abort() };
}

/** The key of the signal when it belongs to the case, else null. */
function keyFor(signal: RefreshSignal | null | undefined, caseId: number | null): string | null {
  return signal && caseId !== null && signal.caseId === caseId ? refreshSignalKey(signal) : null;
}

export interface RefreshAck {
  /** The key of the signal present now; a first load takes it before it starts. */
  beginAck: () => string | null;
  /** After a successful first load: the signal it covered needs no refresh of its own. */
  commitAck: (key: string | null) => void;
}

/**
 * Refreshes a panel once per signal of its case. `ready` tells that the panel's data for this
 * case has arrived; `refresh` answers true when it succeeded. A failed or timed-out refresh
 * leaves the signal unanswered, so its next tick tries again.
 */
export function useRefreshAck(
  refreshSignal: RefreshSignal | null | undefined,
  caseId: unknown,
  ready: boolean,
  refresh: (signal: AbortSignal) => Promise<boolean>,
): RefreshAck {
  const id = toPositiveId(caseId);
  const acknowledged = useRef<string | null>(null);
  const running = useRef<{ key: string; abort: () => void } | null>(null);
  const latest = useRef({ refreshSignal, id, refresh });
  useEffect(() => {
    latest.current = { refreshSignal, id, refresh };
  });

  const key = keyFor(refreshSignal, id);
  const tick = refreshSignal?.tick;
  useEffect(() => {
    if (key === null || !ready || key === acknowledged.current || key === running.current?.key) return;
    const attempt = withTimeout(latest.current.refresh, REFRESH_TIMEOUT_MS, REFRESH_TIMED_OUT);
    const mine = { key, abort: attempt.abort };
    running.current = mine;
    attempt.promise
      .then(
        (ok) => {
          if (ok && running.current === mine) acknowledged.current = key;
        },
        () => {},
      )
      .finally(() => {
        if (running.current === mine) running.current = null;
      });
  }, [key, tick, ready]);

  // A panel that goes away stops the refresh it started.
  useEffect(
    () => () => {
      running.current?.abort();
      running.current = null;
    },
    [],
  );

  const beginAck = useCallback(() => keyFor(latest.current.refreshSignal, latest.current.id), []);
  const commitAck = useCallback((taken: string | null) => {
    if (taken !== null) acknowledged.current = taken;
  }, []);
  return { beginAck, commitAck };
}

/** How a panel's first read of its case has come back. */
export type FirstRead = 'pending' | 'ok' | 'failed';

/**
 * `useRefreshAck` for a panel whose data is a query of its case: the first read of a case
 * covers the signal present when the panel met the case, once that read came back well. The
 * panel counts as ready once its first read of the case came back, unless it says otherwise.
 */
export function useQueryRefreshAck(
  refreshSignal: RefreshSignal | null | undefined,
  caseId: unknown,
  first: FirstRead,
  refresh: (signal: AbortSignal) => Promise<boolean>,
  ready?: boolean,
): void {
  const id = toPositiveId(caseId);
  const [settledFor, setSettledFor] = useState<number | null>(null);
  if (first !== 'pending' && id !== null && settledFor !== id) setSettledFor(id);
  const { commitAck } = useRefreshAck(refreshSignal, id, ready ?? settledFor === id, refresh);
  const signalNow = useRef(refreshSignal);
  const met = useRef<{ id: number | null; key: string | null; done: boolean } | null>(null);
  // Layout effects, so the first read's signal is settled before a refresh for it could start.
  useLayoutEffect(() => {
    signalNow.current = refreshSignal;
  });
  useLayoutEffect(() => {
    met.current = { id, key: keyFor(signalNow.current, id), done: false };
  }, [id]);
  useLayoutEffect(() => {
    const taken = met.current;
    if (!taken || taken.done || taken.id !== id || first === 'pending') return;
    taken.done = true;
    if (first === 'ok') commitAck(taken.key);
  });
}
