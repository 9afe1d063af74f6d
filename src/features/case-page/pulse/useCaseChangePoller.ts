// The case page's one pulse poller: every change of the pulse's cursor raises a refresh signal
// and refetches the case record once; the first pulse of a case is only the baseline.
import { useQueryClient } from '@tanstack/react-query';
import { useEffect, useRef, useState } from 'react';
import { toPositiveId } from '../../../lib/ids';
import {
  REFRESH_TIMEOUT_MS,
  refreshSignalKey,
  withTimeout,
  type RefreshSignal,
} from '../../../lib/refreshSignal';
import { caseKeys, type CasePulse } from '../../cases';
import { pulseCursor } from './pulseCursor';
import { PULSE_POLL_MS, useMatterPulse } from './useMatterPulse';

/** The signal after a new pulse, given the one before it and the pulse it followed. */
export function nextSignal(
  previous: RefreshSignal | null,
  earlier: { caseId: number; cursor: string } | null,
  now: { caseId: number; cursor: string },
): RefreshSignal | null {
  if (!earlier || earlier.caseId !== now.caseId) return null;
  if (earlier.cursor !== now.cursor) return { ...now, tick: (previous?.tick ?? 0) + 1 };
  return previous && previous.caseId === now.caseId ? { ...previous, tick: previous.tick + 1 } : null;
}

export function useCaseChangePoller(caseId: unknown): RefreshSignal | null {
  const client = useQueryClient();
  const { pulse, answeredAt } = useMatterPulse(caseId, { pollMs: PULSE_POLL_MS });
  const [signal, setSignal] = useState<RefreshSignal | null>(null);
  const latest = useRef<{ caseId: number; cursor: string } | null>(null);
  const acknowledged = useRef<string | null>(null);
  const running = useRef<string | null>(null);

  useEffect(() => {
    const cursor = pulseCursor(pulse);
    if (pulse === null || cursor === null) return;
    // The pulse hook only gives an answer that names the requested case.
    const now = { caseId: (pulse as CasePulse & { case_id: number }).case_id, cursor };
    const earlier = latest.current;
    latest.current = now;
    setSignal((previous) => nextSignal(previous, earlier, now));
    // Every answer counts, an unchanged one too: its tick retries an unanswered signal.
  }, [pulse, answeredAt]);

  useEffect(() => {
    if (!signal) return;
    const key = refreshSignalKey(signal);
    if (key === acknowledged.current || key === running.current) return;
    running.current = key;
    const queryKey = caseKeys.detail(signal.caseId);
    const attempt = withTimeout(
      async () => {
        await client.cancelQueries({ queryKey, exact: true });
        await client.invalidateQueries({ queryKey, exact: true });
        return client.getQueryState(queryKey)?.status;
      },
      REFRESH_TIMEOUT_MS,
      'case refresh timed out',
    );
    attempt.promise
      .then(
        (status) => {
          if (status !== 'error' && running.current === key) acknowledged.current = key;
        },
        () => {},
      )
      .finally(() => {
        if (running.current === key) running.current = null;
      });
  }, [signal, client]);

  // Until the new case's baseline arrives, the last case's signal is no signal of this one.
  return signal && signal.caseId === toPositiveId(caseId) ? signal : null;
}
