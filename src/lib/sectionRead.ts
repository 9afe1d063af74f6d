// A section's own read of server state. It lives in the query cache only while the section is
// shown: its key ends with the visit (a number of this showing), so a section shown again reads
// anew and shows nothing of its last showing, two sections shown at once each ask for
// themselves, and the query leaves the cache with its section. Nothing is retried or read again
// behind the user's back; only the latest request's answer counts.
import {
  hashKey,
  useQuery,
  useQueryClient,
  type QueryKey,
  type UseQueryOptions,
} from '@tanstack/react-query';
import { useCallback, useEffect, useLayoutEffect, useReducer, useRef, useState } from 'react';
import { messageOf } from './api';

/**
 * The options every section read takes. It asks even while the browser counts itself offline,
 * which also leaves it alone when the browser is back online.
 */
export const SECTION_READ = {
  gcTime: 0,
  retry: false,
  refetchOnWindowFocus: false,
  networkMode: 'always',
} as const;

let visits = 0;

/** A number of this showing of a section, unique in the page, for its read's key. */
export function useVisit(): number {
  const [visit] = useState(() => ++visits);
  return visit;
}

export interface SectionRead<T> {
  data: T | null;
  /** The last read's failure; none while a read runs. */
  error: string | null;
  loading: boolean;
  /** Reads again; the data shown stays until the answer, and stays after a failure. */
  reload: () => Promise<void>;
  /** Local changes (merges, removals) between reads; an update giving null changes nothing. */
  setData: (update: (data: T | null) => T | null) => void;
}

export type SectionReadOptions<T, K extends QueryKey = QueryKey> = UseQueryOptions<T, Error, T, K> & {
  queryKey: K;
};

/**
 * Reads on showing and whenever the key changes, when nothing of the previous key shows any
 * more; with `enabled` false it reads nothing.
 */
export function useSectionRead<T, K extends QueryKey = QueryKey>(
  options: SectionReadOptions<T, K>,
): SectionRead<T> {
  const client = useQueryClient();
  const query = useQuery(options);
  const { refetch } = query;
  const latest = useRef({ queryKey: options.queryKey as QueryKey, enabled: options.enabled !== false });
  useLayoutEffect(() => {
    latest.current = { queryKey: options.queryKey, enabled: options.enabled !== false };
  });
  const hash = hashKey(options.queryKey);
  const shown = useRef({ hash, queryKey: options.queryKey as QueryKey });
  useEffect(() => {
    const before = shown.current;
    shown.current = { hash, queryKey: options.queryKey };
    // What the previous key read goes at once, so coming back to it reads anew.
    if (before.hash !== hash) client.removeQueries({ queryKey: before.queryKey, exact: true });
  });
  // The cache tells its views on a timer; a section shows its answers and changes at once.
  const [, showNow] = useReducer((n: number) => n + 1, 0);
  useEffect(
    () =>
      client.getQueryCache().subscribe((event) => {
        if (event.type === 'updated' && event.query.queryHash === hash) showNow();
      }),
    [client, hash],
  );

  const reload = useCallback(async () => {
    const { queryKey, enabled } = latest.current;
    if (!enabled) return;
    // A reload always asks anew: a read still on its way (a first one too) no longer counts.
    void client.cancelQueries({ queryKey, exact: true }, { silent: true, revert: false });
    await refetch();
  }, [client, refetch]);

  const setData = useCallback(
    (update: (data: T | null) => T | null) =>
      void client.setQueryData<T>(latest.current.queryKey, (data) => update(data ?? null) ?? undefined),
    [client],
  );

  return {
    data: query.data ?? null,
    error: query.error && !query.isFetching ? messageOf(query.error) : null,
    loading: query.isFetching,
    reload,
    setData,
  };
}
