// Where an element starts inside the element that scrolls it: everything above it pushes it
// down, so it is measured again whenever the scroller or its content changes size. Long lists
// that draw only the rows near the view need it to know which rows those are.
import { useCallback, useEffect, useLayoutEffect, useRef, useState, type RefObject } from 'react';

export function useOffsetInScroller(
  scrollRef: RefObject<HTMLElement | null>,
  elementRef: RefObject<HTMLElement | null>,
): number {
  const [offset, setOffset] = useState(0);
  const watch = useCallback(() => {
    const scroller = scrollRef.current;
    const element = elementRef.current;
    if (!scroller || !element) return null;
    const measure = () =>
      setOffset(
        element.getBoundingClientRect().top - scroller.getBoundingClientRect().top + scroller.scrollTop,
      );
    measure();
    if (typeof ResizeObserver !== 'function') return () => {};
    const observer = new ResizeObserver(measure);
    observer.observe(scroller);
    if (scroller.firstElementChild) observer.observe(scroller.firstElementChild);
    return () => observer.disconnect();
  }, [scrollRef, elementRef]);
  const stop = useRef<(() => void) | null>(null);
  // Measured before the first paint where both elements are set by then. Mounted together with
  // its scroller, whose ref is attached only after this layout effect (a parent's ref comes after
  // its children's layout effects), it starts once they are set.
  useLayoutEffect(() => {
    stop.current = watch();
    return () => {
      stop.current?.();
      stop.current = null;
    };
  }, [watch]);
  useEffect(() => {
    stop.current ??= watch();
  }, [watch]);
  return offset;
}
