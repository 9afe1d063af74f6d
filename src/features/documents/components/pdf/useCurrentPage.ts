// The page the reader is on, read from the scroll position at most once per frame.
import { useCallback, useEffect, useRef, useState, type RefObject } from 'react';
import { CURRENT_PAGE_LINE, pageAtLine } from './layout';

/** The page under the reading line of the stage, 1 when there are no pages. */
export function pageUnderLine(stage: HTMLElement, boxes: HTMLCollection): number {
  if (!boxes.length) return 1;
  const line = stage.scrollTop + stage.clientHeight * CURRENT_PAGE_LINE;
  return pageAtLine(boxes.length, (n) => (boxes[n - 1] as HTMLElement).offsetTop, line);
}

export function useCurrentPage(
  stage: RefObject<HTMLElement | null>,
  pages: RefObject<HTMLElement | null>,
  count: number,
  startPage: number,
) {
  // What the last scroll read, for the opening or citation it was read in; a new one starts on
  // its start page.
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
      if (el && boxes?.length) setRead({ opening, page: pageUnderLine(el, boxes) });
    });
  }, [stage, pages, opening]);

  return { current, onScroll };
}
