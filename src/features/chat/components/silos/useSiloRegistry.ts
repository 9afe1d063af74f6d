import { useQuery } from '@tanstack/react-query';
import { useState } from 'react';
import { chatQueries } from '../../api';
import type { Silo } from '../../model';
import { useChatStore } from '../../store';

export type RegistryState = 'loading' | 'ready' | 'error';

/**
 * The silo registry of the chat store, read when a picker is shown and the store holds none,
 * and again on `retry`; pickers shown at once share the read. Each picker tells its own state.
 */
export function useSiloRegistry(): { silos: Silo[]; state: RegistryState; retry: () => void } {
  const silos = useChatStore((s) => s.availableSilos);
  const [asked, setAsked] = useState(() => useChatStore.getState().availableSilos.length === 0);
  const { isError, isPending, isFetching, refetch } = useQuery({ ...chatQueries.silos(), enabled: asked });
  let state: RegistryState = 'ready';
  if (asked && (isFetching || isPending)) state = 'loading';
  else if (asked && isError) state = 'error';
  return {
    silos,
    state,
    retry: () => {
      setAsked(true);
      void refetch();
    },
  };
}
