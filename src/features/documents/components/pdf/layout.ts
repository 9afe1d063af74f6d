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
