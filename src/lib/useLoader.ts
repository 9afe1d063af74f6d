// One read of a section, held by the section while it is shown (nothing is cached across
// visits, so nothing read outlives the view). Only the answer of the latest request counts.
import { useCallback, useEffect, useLayoutEffect, useRef, useState } from 'react';
import { messageOf } from './api';

export interface Loader<T> {
  data: T | null;
  error: string | null;
  loading: boolean;
  /** Reads again; the data shown stays until the answer, and stays after a failure. */
  reload: () => Promise<void>;
  /** Local changes (merges, removals) between reads. */
  setData: (update: (data: T | null) => T | null) => void;
}

interface LoaderState<T> {
  key: string;
  data: T | null;
  error: string | null;
  loading: boolean;
}

/**
 * Reads with `fetcher` on mount and whenever `key` changes (dropping what belonged to the
 * previous key); a null fetcher means there is nothing to read.
 */
export function useLoader<T>(fetcher: (() => Promise<T>) | null, key = ''): Loader<T> {
  const [state, setState] = useState<LoaderState<T>>({ key, data: null, error: null, loading: !!fetcher });
  const latest = useRef({ fetcher, key });
  const seq = useRef(0);
  useLayoutEffect(() => {
    latest.current = { fetcher, key };
  });

  const read = useCallback(async (fresh: boolean) => {
    const { fetcher: run, key: forKey } = latest.current;
    const mine = ++seq.current;
    setState((s) =>
      fresh || s.key !== forKey
        ? { key: forKey, data: null, error: null, loading: !!run }
        : { ...s, error: null, loading: true },
    );
    if (!run) return;
    try {
      const data = await run();
      if (mine === seq.current) setState({ key: forKey, data, error: null, loading: false });
    } catch (error) {
      if (mine === seq.current) setState((s) => ({ ...s, error: messageOf(error), loading: false }));
    }
  }, []);

  const hasFetcher = !!fetcher;
  useEffect(() => {
    void read(true);
  }, [key, hasFetcher, read]);

  const reload = useCallback(() => read(false), [read]);
  const setData = useCallback((update: (data: T | null) => T | null) => {
    setState((s) => ({ ...s, data: update(s.data) }));
  }, []);

  // Until the effect has read for a new key, nothing of the previous key's shows.
  const current = state.key === key;
  return {
    data: current ? state.data : null,
    error: current ? state.error : null,
    loading: current ? state.loading : !!fetcher,
    reload,
    setData,
  };
}
