import { useCallback, useEffect, useRef, type RefObject } from 'react';

/**
 * A request to scroll the element smoothly to its bottom, carried out at most once a frame: a
 * streamed answer changes on every token, and a scroll per token forces a layout each time
 * (seconds over a long answer in the desktop window).
 */
export function useFollowBottom(element: RefObject<HTMLElement | null>): () => void {
  const pending = useRef(0);
  useEffect(() => () => cancelAnimationFrame(pending.current), []);
  return useCallback(() => {
    if (pending.current) return;
    pending.current = requestAnimationFrame(() => {
      pending.current = 0;
      const box = element.current;
      box?.scrollTo?.({ top: box.scrollHeight, behavior: 'smooth' });
    });
  }, [element]);
}
