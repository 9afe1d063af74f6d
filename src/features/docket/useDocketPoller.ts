// Keeps the docket current while background work runs: a first poll a second after the loop
// starts, then every 3.5 s (fast) or 5 s, stretched by each failure in a row up to 30 s;
// "reconnecting" from the third failure, and the loop stops at the sixth until restarted.
// Not a refetchInterval: a loop's first poll waits 1 s and the failure count outlives a change of case.
import { useCallback, useEffect, useLayoutEffect, useRef, useState } from 'react';
import { fetchDocket } from './api';
import type { DocketAnswer } from './tickets';
import {
  DOCKET_FIRST_POLL_MS,
  DOCKET_HALT_AFTER,
  DOCKET_RECONNECTING_AFTER,
  nextPollDelay,
  type DocketPollHealth,
} from './model';

export interface DocketPollerOptions {
  caseId: number | null;
  active: boolean;
  fastMode: boolean;
  /** Every answer; the latest callback given is the one called. */
  onData: (answer: DocketAnswer) => void;
}

export interface DocketPoller {
  pollHealth: DocketPollHealth;
  restart: () => void;
}

export function useDocketPoller({ caseId, active, fastMode, onData }: DocketPollerOptions): DocketPoller {
  const [pollHealth, setPollHealth] = useState<DocketPollHealth>('ok');
  // Both outlive a change of the options; only a success or a restart resets them.
  const failures = useRef(0);
  const [generation, setGeneration] = useState(0);
  const deliver = useRef(onData);
  useLayoutEffect(() => {
    deliver.current = onData;
  });

  useEffect(() => {
    if (caseId === null || !active) return;
    let alive = true;
    let timer: ReturnType<typeof setTimeout> | undefined;
    const poll = async () => {
      let answer: DocketAnswer | null = null;
      try {
        answer = await fetchDocket(caseId);
      } catch {
        // Silent until the count says otherwise.
      }
      if (!alive) return;
      if (answer) {
        failures.current = 0;
        setPollHealth('ok');
        deliver.current(answer);
      } else {
        failures.current += 1;
        if (failures.current >= DOCKET_HALT_AFTER) {
          setPollHealth('halted');
          return;
        }
        if (failures.current >= DOCKET_RECONNECTING_AFTER) setPollHealth('reconnecting');
      }
      timer = setTimeout(() => void poll(), nextPollDelay(failures.current, fastMode));
    };
    timer = setTimeout(() => void poll(), DOCKET_FIRST_POLL_MS);
    return () => {
      alive = false;
      clearTimeout(timer);
    };
  }, [caseId, active, fastMode, generation]);

  const restart = useCallback(() => {
    failures.current = 0;
    setPollHealth('ok');
    setGeneration((g) => g + 1);
  }, []);

  // Coming back to the page reads the docket at once and starts polling afresh, halted or not.
  useEffect(() => {
    if (caseId === null) return;
    const onVisibility = () => {
      if (document.visibilityState !== 'visible') return;
      fetchDocket(caseId).then(
        (answer) => deliver.current(answer),
        () => {},
      );
      restart();
    };
    document.addEventListener('visibilitychange', onVisibility);
    return () => document.removeEventListener('visibilitychange', onVisibility);
  }, [caseId, restart]);

  return { pollHealth, restart };
}
