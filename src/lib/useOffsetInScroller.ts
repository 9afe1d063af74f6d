// Where an element starts inside the element that scrolls it: everything above it pushes it
// down, so it is measured again whenever the scroller or its content changes size. Long lists
// that draw only the rows near the view need it to know which rows those are.
import { useLayoutEffect, useState, type RefObject } from 'react';

export function useOffsetInScroller(
  scrollRef: RefObject<HTMLElement | null>,
  elementRef: RefObject<HTMLElement | null>,
): number {
  const [offset, setOffset] = useState(0);
  useLayoutEffect(() => {
    const scroller = scrollRef.current;
    const element = elementRef.current;
    if (!scroller || !element) return;
    const measure = () =>
      setOffset(
        element.getBoundingClientRect().top - scroller.getBoundingClientRect().top + scroller.scrollTop,
      );
    measure();
    if (typeof ResizeObserver !== 'function') return;
    const observer = new ResizeObserver(measure);
    observer.observe(scroller);
    if (scroller.firstElementChild) observer.observe(scroller.firstElementChild);
    return () => observer.disconnect();
  }, [scrollRef, elementRef]);
  return offset;
}
