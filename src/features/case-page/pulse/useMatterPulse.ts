// The matter pulse of one case as one view shows it: the case's one pulse query, polled when
// the view asks for it, and refreshed once per refresh signal. An answer naming another case
// shows as a failure, in a background poll too; a failed background poll keeps the pulse shown.
import { useQuery, useQueryClient } from '@tanstack/react-query';
import { useCallback } from 'react';
import { toPositiveId } from '../../../lib/ids';
import { useQueryRefreshAck, type RefreshSignal } from '../../../lib/refreshSignal';
import {
  boundPulse,
  caseKeys,
  casePulseQueryOptions,
  PULSE_LIMIT,
  PULSE_POLL_MS,
  type CasePulse,
} from '../../cases';
import { pulseCursor } from './pulseCursor';

export { PULSE_LIMIT, PULSE_POLL_MS };

export type PulseState = 'loading' | 'ready' | 'error';

export interface MatterPulseOptions {
  pollMs?: number;
  refreshSignal?: RefreshSignal | null;
}

export interface MatterPulse {
  pulse: CasePulse | null;
  state: PulseState;
  /** When the last answer came; every answer moves it, an unchanged pulse too. */
  answeredAt: number;
  /** Shows loading, then the new answer. */
  reload: () => void;
  /** Keeps what is shown; answers true when it succeeded. */
  refresh: (signal?: AbortSignal) => Promise<boolean>;
}

const NO_CASE = 0;

export function useMatterPulse(
  caseId: unknown,
  { pollMs, refreshSignal }: MatterPulseOptions = {},
): MatterPulse {
  const id = toPositiveId(caseId);
  const client = useQueryClient();
  const options = casePulseQueryOptions(id ?? NO_CASE);
  const polls = id !== null && typeof pollMs === 'number' && pollMs > 0;
  const query = useQuery({
    ...options,
    enabled: id !== null,
    ...(polls
      ? {
          refetchInterval: pollMs,
          refetchIntervalInBackground: false,
          // A poll skipped while the window was hidden runs once it is shown again: the pulse
          // is then older than one interval.
          staleTime: pollMs,
          refetchOnWindowFocus: true,
        }
      : {}),
  });

  const read = query.data;
  const pulse = boundPulse(read);
  const state: PulseState =
    id === null ? 'error' : read ? (read.bound ? 'ready' : 'error') : query.isError ? 'error' : 'loading';

  const cursor = refreshSignal && refreshSignal.caseId === id ? refreshSignal.cursor : null;
  const refresh = useCallback(
    async (signal?: AbortSignal): Promise<boolean> => {
      if (id === null) return false;
      const { queryKey } = casePulseQueryOptions(id);
      // The signal was raised by the pulse held (the page's poller read it): nothing to ask again.
      const held = boundPulse(client.getQueryData(queryKey));
      if (held && cursor !== null && pulseCursor(held) === cursor) return true;
      const stop = () => void client.cancelQueries({ queryKey, exact: true });
      signal?.addEventListener('abort', stop, { once: true });
      try {
        await client.refetchQueries({ queryKey, exact: true }, { cancelRefetch: false });
      } finally {
        signal?.removeEventListener('abort', stop);
      }
      const after = client.getQueryState(queryKey);
      return !signal?.aborted && after?.status === 'success' && after.data?.bound === true;
    },
    [client, id, cursor],
  );
  useQueryRefreshAck(
    refreshSignal,
    id,
    state === 'loading' ? 'pending' : state === 'ready' ? 'ok' : 'failed',
    refresh,
    // Only a pulse shown is refreshed; a failed one waits for a reload.
    state === 'ready',
  );

  const reload = useCallback(() => {
    if (id !== null) void client.resetQueries({ queryKey: caseKeys.pulse(id), exact: true });
  }, [client, id]);
  return { pulse, state, answeredAt: query.dataUpdatedAt, reload, refresh };
}
