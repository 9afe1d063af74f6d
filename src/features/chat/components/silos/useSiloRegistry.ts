import { useCallback, useEffect, useRef, useState } from 'react';
import { fetchSiloRegistry } from '../../api';
import type { Silo } from '../../model';
import { useChatStore } from '../../store';

export type RegistryState = 'loading' | 'ready' | 'error';

// Pickers shown at the same time share one request.
let inFlight: Promise<Silo[]> | null = null;

function loadRegistry(): Promise<Silo[]> {
  if (!inFlight) {
    const request = fetchSiloRegistry();
    inFlight = request;
    const clear = () => {
      if (inFlight === request) inFlight = null;
    };
    request.then(clear, clear);
  }
  return inFlight;
}

/**
 * The silo registry of the chat store, fetched when a picker is shown and the store holds none,
 * and again on `retry`. An answer arriving after the picker went away is ignored.
 */
export function useSiloRegistry(): { silos: Silo[]; state: RegistryState; retry: () => void } {
  const silos = useChatStore((s) => s.availableSilos);
  const [state, setState] = useState<RegistryState>(() =>
    useChatStore.getState().availableSilos.length ? 'ready' : 'loading',
  );
  const live = useRef(true);
  const request = useRef(0);

  const fetchInto = useCallback(() => {
    const mine = ++request.current;
    loadRegistry().then(
      (list) => {
        if (!live.current || mine !== request.current) return;
        useChatStore.getState().setAvailableSilos(list);
        setState('ready');
      },
      () => {
        if (live.current && mine === request.current) setState('error');
      },
    );
  }, []);

  useEffect(() => {
    live.current = true;
    if (useChatStore.getState().availableSilos.length === 0) fetchInto();
    return () => {
      live.current = false;
    };
  }, [fetchInto]);

  const retry = useCallback(() => {
    setState('loading');
    fetchInto();
  }, [fetchInto]);
  return { silos, state, retry };
}
