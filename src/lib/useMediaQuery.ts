// Whether a media query matches now, following its change events.
import { useCallback, useSyncExternalStore } from 'react';

// A page without media queries (an old web view, a test document) reads every query as unmatched.
function mediaList(query: string): MediaQueryList | null {
  return typeof window.matchMedia === 'function' ? window.matchMedia(query) : null;
}

export function useMediaQuery(query: string): boolean {
  const subscribe = useCallback(
    (onChange: () => void) => {
      const list = mediaList(query);
      list?.addEventListener('change', onChange);
      return () => list?.removeEventListener('change', onChange);
    },
    [query],
  );
  return useSyncExternalStore(
    subscribe,
    () => mediaList(query)?.matches ?? false,
    () => false,
  );
}

export const MOBILE_QUERY = '(max-width: 767px)';
export const WIDE_QUERY = '(min-width: 1280px)';

export function useIsMobile(): boolean {
  return useMediaQuery(MOBILE_QUERY);
}

export function useWideLayout(): boolean {
  return useMediaQuery(WIDE_QUERY);
}
