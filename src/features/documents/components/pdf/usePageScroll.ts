// Scrolling the stage to a page, and keeping the reader's place while pages above it change
// height (their real sizes arriving after the first drawing): the page last scrolled to stays
// the aim until the reader moves, else the page under the reading line keeps its position.
import { useCallback, useRef, type RefObject } from 'react';
import { pageUnderLine } from './useCurrentPage';

// Room left above a page scrolled to, so its top edge shows.
const SCROLL_OFFSET = 14;

const boxOf = (pages: RefObject<HTMLElement | null>, page: number) =>
  pages.current?.children[page - 1] as HTMLElement | undefined;

export function usePageScroll(stage: RefObject<HTMLElement | null>, pages: RefObject<HTMLElement | null>) {
  // The page a programmatic scroll went to, until the reader scrolls for themselves.
  const aim = useRef<number | null>(null);
  // Where the page under the reading line stood in the stage at the last scroll.
  const anchor = useRef<{ page: number; offset: number } | null>(null);

  /** The reader scrolls for themselves (wheel, keys, the scroll bar, touch): no aim any more. */
  const readerMoved = useCallback(() => {
    aim.current = null;
  }, []);

  const scrollToPage = useCallback(
    (page: number, smooth = true) => {
      const el = stage.current;
      const box = boxOf(pages, page);
      if (!el || !box) return;
      aim.current = page;
      const top =
        el.scrollTop + box.getBoundingClientRect().top - el.getBoundingClientRect().top - SCROLL_OFFSET;
      el.scrollTo({ top, behavior: smooth ? 'smooth' : 'auto' });
    },
    [stage, pages],
  );

  /** Notes where the reader is; called on every scroll of the stage. */
  const remember = useCallback(() => {
    const el = stage.current;
    const boxes = pages.current?.children;
    if (!el || !boxes?.length) return;
    const page = pageUnderLine(el, boxes);
    anchor.current = { page, offset: (boxes[page - 1] as HTMLElement).offsetTop - el.scrollTop };
  }, [stage, pages]);

  /** After the pages changed height: back to the aim, or the anchored page where it stood. */
  const keepPlace = useCallback(() => {
    const el = stage.current;
    if (!el) return;
    if (aim.current !== null) {
      scrollToPage(aim.current, false);
      return;
    }
    const held = anchor.current;
    const box = held && boxOf(pages, held.page);
    if (!held || !box) return;
    const drift = box.offsetTop - el.scrollTop - held.offset;
    if (Math.abs(drift) >= 1) el.scrollBy({ top: drift, behavior: 'instant' });
  }, [stage, pages, scrollToPage]);

  return { scrollToPage, remember, keepPlace, readerMoved };
}
