// A panel's own read of case data, as the query of that case: shown only for the case it was
// read for, read when the panel shows it, and again once per refresh signal (the first read
// covers the signal present when the panel met the case). A reload shows loading first; one
// that a refresh signal cut off after 30 s shows why.
import { useQuery, useQueryClient, type QueryKey, type UseQueryOptions } from '@tanstack/react-query';
import { useCallback } from 'react';
import { toPositiveId } from '../../lib/ids';
import { useQueryRefreshAck, type RefreshSignal } from '../../lib/refreshSignal';
import type { CaseBoundRead } from './api';

export interface CaseBoundQuery<S> {
  /** What the newest read stored for this case; null while it reads. */
  read: CaseBoundRead<S> | null;
  /** Reads again now, showing loading; an argument that is no abort signal counts as none. */
  load: (signal?: unknown) => Promise<boolean>;
}

export type CaseBoundOptions<S, K extends QueryKey> = UseQueryOptions<
  CaseBoundRead<S>,
  Error,
  CaseBoundRead<S>,
  K
> & { queryKey: K };

const NO_CASE = 0;

export function useCaseBoundQuery<S, K extends QueryKey>(
  caseId: unknown,
  refreshSignal: RefreshSignal | null | undefined,
  optionsFor: (caseId: number) => CaseBoundOptions<S, K>,
  /** What a read cut off by its abort signal shows. */
  failed: (reason: unknown) => S,
): CaseBoundQuery<S> {
  const id = toPositiveId(caseId);
  const client = useQueryClient();
  const { data } = useQuery({ ...optionsFor(id ?? NO_CASE), enabled: id !== null });

  const load = useCallback(
    async (given?: unknown): Promise<boolean> => {
      if (id === null) return false;
      const { queryKey } = optionsFor(id);
      const signal = given instanceof AbortSignal ? given : undefined;
      const stop = () => {
        void client.cancelQueries({ queryKey, exact: true });
        client.setQueryData<CaseBoundRead<S>>(queryKey, { state: failed(signal?.reason), ok: false });
      };
      signal?.addEventListener('abort', stop, { once: true });
      try {
        await client.resetQueries({ queryKey, exact: true });
      } finally {
        signal?.removeEventListener('abort', stop);
      }
      return !signal?.aborted && client.getQueryData<CaseBoundRead<S>>(queryKey)?.ok === true;
    },
    [client, id, optionsFor, failed],
  );

  useQueryRefreshAck(refreshSignal, id, data === undefined ? 'pending' : data.ok ? 'ok' : 'failed', load);
  return { read: data ?? null, load };
}
