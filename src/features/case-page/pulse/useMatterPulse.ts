// The matter pulse of one case: a visible first load, optional silent polling, and one silent
// refresh per refresh signal. Every load is numbered, so the answer of a superseded load, of
// an earlier case or of a closed view never lands.
// Not a query: the card and the change poller each ask for the pulse, which one query would merge.
import { useCallback, useEffect, useRef, useState } from 'react';
import { isSamePositiveId, toPositiveId } from '../../../lib/ids';
import { isRecord } from '../../../lib/records';
import { useRefreshAck, withTimeout, type RefreshSignal } from '../../../lib/refreshSignal';
import { getCasePulse, type CasePulse } from '../../cases';

export const PULSE_POLL_MS = 45_000;
export const PULSE_LIMIT = 10;

export type PulseState = 'loading' | 'ready' | 'error';

export interface MatterPulseOptions {
  pollMs?: number;
  refreshSignal?: RefreshSignal | null;
}

export interface MatterPulse {
  pulse: CasePulse | null;
  state: PulseState;
  /** Shows loading, then the new answer. */
  reload: () => void;
  /** Keeps what is shown; answers true when it succeeded. */
  refresh: (signal?: AbortSignal) => Promise<boolean>;
}

type Stored = { caseId: number; pulse: CasePulse } | { caseId: number; failed: true };

const isHidden = () => typeof document !== 'undefined' && document.visibilityState === 'hidden';

export function useMatterPulse(
  caseId: unknown,
  { pollMs, refreshSignal }: MatterPulseOptions = {},
): MatterPulse {
  const id = toPositiveId(caseId);
  const [stored, setStored] = useState<Stored | null>(null);
  const generation = useRef(0);

  // State changes only in the answer's callbacks, once the load is known to be the newest.
  const load = useCallback(
    (visible: boolean, signal?: AbortSignal): Promise<boolean> => {
      if (id === null) return Promise.resolve(false);
      const mine = ++generation.current;
      return getCasePulse(id, { limit: PULSE_LIMIT, signal }).then(
        (pulse: unknown) => {
          if (mine !== generation.current) return false;
          if (isRecord(pulse) && isSamePositiveId(pulse.case_id, id)) {
            setStored({ caseId: id, pulse: pulse as CasePulse });
            return true;
          }
          // An answer about another case is refused, in a background poll too.
          setStored({ caseId: id, failed: true });
          return false;
        },
        () => {
          // A background failure keeps the pulse shown.
          if (mine === generation.current && visible) setStored({ caseId: id, failed: true });
          return false;
        },
      );
    },
    [id],
  );

  const current = stored && stored.caseId === id ? stored : null;
  const state: PulseState =
    id === null || (current && 'failed' in current) ? 'error' : current ? 'ready' : 'loading';
  const refresh = useCallback((signal?: AbortSignal) => load(false, signal), [load]);
  const { beginAck, commitAck } = useRefreshAck(refreshSignal, id, state === 'ready', refresh);

  useEffect(() => {
    const taken = beginAck();
    void load(true).then((ok) => ok && commitAck(taken));
    return () => {
      generation.current += 1;
    };
  }, [load, beginAck, commitAck]);

  useEffect(() => {
    if (id === null || typeof pollMs !== 'number' || !(pollMs > 0)) return;
    let polling = false;
    let missed = false;
    let stopped = false;
    const poll = () => {
      if (isHidden()) {
        missed = true;
        return;
      }
      if (polling) return;
      polling = true;
      missed = false;
      const attempt = withTimeout((signal) => load(false, signal), pollMs * 2, 'pulse poll timed out');
      attempt.promise
        .catch(() => {})
        .finally(() => {
          polling = false;
        });
    };
    const timer = setInterval(poll, pollMs);
    // A poll skipped while the window was hidden runs as soon as it is shown again.
    const onVisibility = () => {
      if (!stopped && !isHidden() && missed) poll();
    };
    document.addEventListener('visibilitychange', onVisibility);
    return () => {
      stopped = true;
      clearInterval(timer);
      document.removeEventListener('visibilitychange', onVisibility);
    };
  }, [id, pollMs, load]);

  // A visible reload shows loading first; on entering a case nothing of it is shown yet anyway.
  const reload = useCallback(() => {
    setStored(null);
    void load(true);
  }, [load]);
  return { pulse: current && 'pulse' in current ? current.pulse : null, state, reload, refresh };
}
