import { useCallback, useEffect, useRef, type RefObject } from 'react';

/**
 * A request to scroll the element smoothly to its bottom, carried out at most once a frame: a
 * streamed answer changes on every token, and a scroll per token forces a layout each time
 * (seconds over a long answer in the desktop window). While the thread follows its end (until the
 * reader scrolls away from it), a change of the element's own height (the source index opening
 * under it) keeps the end in view too; `shown` tells when the element is in the page.
 */
interface Following {
  frame: number;
  following: boolean;
}

function askForEnd(live: Following, element: RefObject<HTMLElement | null>): void {
  live.following = true;
  if (live.frame) return;
  live.frame = requestAnimationFrame(() => {
    live.frame = 0;
    const box = element.current;
    box?.scrollTo?.({ top: box.scrollHeight, behavior: 'smooth' });
  });
}

export function useFollowBottom(element: RefObject<HTMLElement | null>, shown: boolean): () => void {
  // The frame asked for, and whether the thread follows its end (set by every request, cleared
  // by the reader's own scrolling).
  const live = useRef<Following>({ frame: 0, following: true });
  useEffect(() => () => cancelAnimationFrame(live.current.frame), []);

  useEffect(() => {
    const box = element.current;
    if (!shown || !box) return;
    // Only the reader's own scrolling lets go of the end; the smooth scroll's steps do not.
    const reader = () => (live.current.following = false);
    const settle = () => {
      if (!live.current.following)
        live.current.following = box.scrollTop + box.clientHeight >= box.scrollHeight - 8;
    };
    const inputs = ['wheel', 'touchstart', 'pointerdown', 'keydown'] as const;
    inputs.forEach((type) => box.addEventListener(type, reader, { passive: true }));
    box.addEventListener('scroll', settle, { passive: true });
    const observer =
      typeof ResizeObserver === 'undefined'
        ? null
        : new ResizeObserver(() => {
            if (live.current.following) box.scrollTop = box.scrollHeight;
          });
    observer?.observe(box);
    return () => {
      inputs.forEach((type) => box.removeEventListener(type, reader));
      box.removeEventListener('scroll', settle);
      observer?.disconnect();
    };
  }, [element, shown]);

  return useCallback(() => askForEnd(live.current, element), [element]);
}
