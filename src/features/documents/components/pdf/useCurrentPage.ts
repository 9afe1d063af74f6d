// The page the reader is on, read from the scroll position at most once per frame, and
// scrolling the stage to a page.
import { useCallback, useEffect, useRef, useState, type RefObject } from 'react';
import { CURRENT_PAGE_LINE, pageAtLine } from './layout';

// Room left above a page scrolled to, so its top edge shows.
const SCROLL_OFFSET = 14;

export function useCurrentPage(
  stage: RefObject<HTMLElement | null>,
  pages: RefObject<HTMLElement | null>,
  count: number,
  startPage: number,
) {
  // What the last scroll read, for the document it was read in; a new one starts on its start page.
  const opening = `${startPage}:${count}`;
  const [read, setRead] = useState<{ opening: string; page: number } | null>(null);
  const current = read?.opening === opening ? read.page : Math.min(startPage, Math.max(1, count));
  const frame = useRef(0);
  useEffect(() => () => cancelAnimationFrame(frame.current), []);

  const onScroll = useCallback(() => {
    if (frame.current) return;
    frame.current = requestAnimationFrame(() => {
      frame.current = 0;
      const el = stage.current;
      const boxes = pages.current?.children;
      if (!el || !boxes?.length) return;
      const line = el.scrollTop + el.clientHeight * CURRENT_PAGE_LINE;
      setRead({
        opening,
        page: pageAtLine(boxes.length, (n) => (boxes[n - 1] as HTMLElement).offsetTop, line),
      });
    });
  }, [stage, pages, opening]);

  const scrollToPage = useCallback(
    (page: number, smooth = true) => {
      const el = stage.current;
      const box = pages.current?.children[page - 1];
      if (!el || !box) return;
      const top =
        el.scrollTop + box.getBoundingClientRect().top - el.getBoundingClientRect().top - SCROLL_OFFSET;
      el.scrollTo({ top, behavior: smooth ? 'smooth' : 'auto' });
    },
    [stage, pages],
  );

  return { current, onScroll, scrollToPage };
}
