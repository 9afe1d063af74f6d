// The numbers of the PDF stage: fitting to its width, zoom steps, the page the reader is on.
import { citationPage, type EvidenceCitation } from '../../evidence';

export const MIN_ZOOM = 0.65;
export const MAX_ZOOM = 2.4;
const ZOOM_STEP = 0.15;
const FIT_MARGIN = 36;
const FIT_MIN_WIDTH = 300;
const FIT_FACTOR = 1.11;
const FIT_MIN = 0.7;
const FIT_MAX = 1.65;
/** Fits that change the scale by less than this keep the old one. */
const FIT_KEEP = 0.03;
/** Width changes of the stage smaller than this are not refitted. */
export const REFIT_WIDTH_STEP = 24;
/** Where, as a share of the stage's visible height, the line deciding the current page lies. */
export const CURRENT_PAGE_LINE = 0.35;
/** Room left between the stage's edge and a page or highlight scrolled to. */
export const SCROLL_OFFSET = 14;
/** Where a highlight scrolled into view stands, as a share of the stage's visible height. */
const MATCH_LINE = 0.3;

const round2 = (n: number) => Math.round(n * 100) / 100;

/** The scale at which the first page fills the stage's width, or the old scale when close to it. */
export function fitScale(stageWidth: number, firstPageWidth: number, current: number): number {
  if (!(firstPageWidth > 0)) return current;
  const available = Math.max(FIT_MIN_WIDTH, stageWidth - FIT_MARGIN);
  const next = round2(Math.min(FIT_MAX, Math.max(FIT_MIN, (available / firstPageWidth) * FIT_FACTOR)));
  return Math.abs(next - current) < FIT_KEEP ? current : next;
}

export function zoomIn(scale: number): number {
  return Math.min(MAX_ZOOM, round2(scale + ZOOM_STEP));
}

export function zoomOut(scale: number): number {
  return Math.max(MIN_ZOOM, round2(scale - ZOOM_STEP));
}

/** The page a viewer opens on: the cited page when there is one, else the first. */
export function citedStartPage(citation: EvidenceCitation | null | undefined): number {
  const page = citationPage(citation);
  return page !== null && Number.isFinite(page) && page > 0 ? page : 1;
}

/**
 * The highest-numbered page whose top lies at or above the line, given the pages' tops in
 * order (found by halving, so a long document costs a few reads per scroll); 1 when none does.
 */
export function pageAtLine(count: number, topOf: (page: number) => number, line: number): number {
  let low = 1;
  let high = count;
  let found = 1;
  while (low <= high) {
    const mid = (low + high) >> 1;
    if (topOf(mid) <= line) {
      found = mid;
      low = mid + 1;
    } else high = mid - 1;
  }
  return found;
}

/** The order pages are searched in: the start page, then every other page ascending. */
export function searchOrder(startPage: number, count: number): number[] {
  const first = Math.min(Math.max(1, startPage), count);
  const rest = Array.from({ length: count }, (_, i) => i + 1).filter((n) => n !== first);
  return count > 0 ? [first, ...rest] : [];
}

/** A rectangle in the stage's scroll coordinates (its content, not the screen). */
export interface ScrollRect {
  left: number;
  top: number;
  width: number;
  height: number;
}

/** One axis: the scroll position at which [start, start + size) stands whole in a view of `view`. */
function into(current: number, view: number, start: number, size: number): number {
  if (size + 2 * SCROLL_OFFSET > view) return start - SCROLL_OFFSET;
  if (start - SCROLL_OFFSET < current) return start - SCROLL_OFFSET;
  if (start + size + SCROLL_OFFSET > current + view) return start + size + SCROLL_OFFSET - view;
  return current;
}

/**
 * Where the stage scrolls to show a highlight: the top of its page, as any scroll to a page,
 * when the box stands whole in view from there; otherwise the box's top a little under the top
 * of the view (at the view's edge when the box is taller than that leaves room for). Sideways
 * only as far as the box needs, its left edge first when it is wider than the view.
 */
export function matchScroll(
  view: { scrollLeft: number; width: number; height: number },
  pageTop: number,
  box: ScrollRect,
): { top: number; left: number } {
  const pageFirst = pageTop - SCROLL_OFFSET;
  const fits =
    box.top - SCROLL_OFFSET >= pageFirst && box.top + box.height + SCROLL_OFFSET <= pageFirst + view.height;
  const lowered = box.top - view.height * MATCH_LINE;
  const top = fits
    ? pageFirst
    : box.top + box.height + SCROLL_OFFSET <= lowered + view.height
      ? lowered
      : box.top - SCROLL_OFFSET;
  return { top, left: into(view.scrollLeft, view.width, box.left, box.width) };
}
