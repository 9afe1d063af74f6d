// Scrolling the stage to a page or to a found passage, and keeping the reader's place while pages
// above it change height (their real sizes arriving after the first drawing, a refit): what was
// last scrolled to stays where it was put until the reader moves for themselves, else the page
// under the reading line keeps its position.
import { useCallback, useRef, type RefObject } from 'react';
import { matchScroll, SCROLL_OFFSET, type ScrollRect } from './layout';
import { pageUnderLine } from './useCurrentPage';

const boxOf = (pages: RefObject<HTMLElement | null>, page: number) =>
  pages.current?.children[page - 1] as HTMLElement | undefined;

/** The first highlight box drawn over a page. */
const firstHighlight = (page: HTMLElement | undefined) =>
  page?.querySelector<HTMLElement>('[data-highlight] > div') ?? undefined;

/** Where an element stands in the stage's content, whatever the stage is scrolled to. */
function rectIn(stage: HTMLElement, el: HTMLElement): ScrollRect {
  const outer = stage.getBoundingClientRect();
  const inner = el.getBoundingClientRect();
  return {
    left: inner.left - outer.left - stage.clientLeft + stage.scrollLeft,
    top: inner.top - outer.top - stage.clientTop + stage.scrollTop,
    width: inner.width,
    height: inner.height,
  };
}

/** An element scrolled to, and where it was put in the visible stage (left: where it was left). */
interface Aim {
  find: () => HTMLElement | undefined;
  top: number;
  left: number | null;
}

export function usePageScroll(stage: RefObject<HTMLElement | null>, pages: RefObject<HTMLElement | null>) {
  // What a programmatic scroll went to, until the reader scrolls for themselves.
  const aim = useRef<Aim | null>(null);
  // Where the page under the reading line stood in the stage at the last scroll (at `at`).
  const anchor = useRef<{ page: number; offset: number; at: number } | null>(null);

  /** The reader scrolls for themselves (wheel, keys, the scroll bar, touch): no aim any more. */
  const readerMoved = useCallback(() => {
    aim.current = null;
  }, []);

  /** Puts the aim's element back where it was put; false when it is not there. */
  const restore = useCallback(
    (behavior: ScrollBehavior) => {
      const el = stage.current;
      const held = aim.current;
      const target = held?.find();
      if (!el || !held || !target) return false;
      const at = rectIn(el, target);
      el.scrollTo({
        top: at.top - held.top,
        left: held.left === null ? el.scrollLeft : at.left - held.left,
        behavior,
      });
      return true;
    },
    [stage],
  );

  const scrollToPage = useCallback(
    (page: number, smooth = true) => {
      aim.current = { find: () => boxOf(pages, page), top: SCROLL_OFFSET, left: null };
      restore(smooth ? 'smooth' : 'instant');
    },
    [pages, restore],
  );

  /**
   * To a found passage on its page: the page's top, or further while the first box would stand
   * outside the view from there. At once, so the frame that says "found" shows it.
   */
  const scrollToMatch = useCallback(
    (page: number) => {
      const el = stage.current;
      const pageBox = boxOf(pages, page);
      const box = firstHighlight(pageBox);
      if (!el || !pageBox || !box) return;
      const rect = rectIn(el, box);
      const view = { scrollLeft: el.scrollLeft, width: el.clientWidth, height: el.clientHeight };
      const at = matchScroll(view, rectIn(el, pageBox).top, rect);
      aim.current = {
        find: () => firstHighlight(boxOf(pages, page)),
        top: rect.top - at.top,
        left: rect.left - at.left,
      };
      restore('instant');
    },
    [stage, pages, restore],
  );

  /** Notes where the reader is; called on every scroll of the stage. */
  const remember = useCallback(() => {
    const el = stage.current;
    const boxes = pages.current?.children;
    if (!el || !boxes?.length) return;
    const page = pageUnderLine(el, boxes);
    const at = el.scrollTop;
    anchor.current = { page, offset: (boxes[page - 1] as HTMLElement).offsetTop - at, at };
  }, [stage, pages]);

  /** After the pages changed height: back to the aim, or the anchored page where it stood. */
  const keepPlace = useCallback(() => {
    const el = stage.current;
    if (!el || restore('instant')) return;
    const held = anchor.current;
    const box = held && boxOf(pages, held.page);
    // Scrolled since the last scroll event (its event still to come): that scroll is the place.
    if (!held || !box || held.at !== el.scrollTop) return;
    const drift = box.offsetTop - el.scrollTop - held.offset;
    if (Math.abs(drift) < 1) return;
    el.scrollBy({ top: drift, behavior: 'instant' });
    held.at = el.scrollTop;
  }, [stage, pages, restore]);

  return { scrollToPage, scrollToMatch, remember, keepPlace, readerMoved };
}
