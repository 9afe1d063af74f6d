// Finding a cited passage in a PDF page's text layer and turning the text items it covers into
// highlight boxes. A passage may run across items, lines and hyphenated line breaks, and differ
// from the page in what a reader takes for the same (curly quotes, dashes, ligatures, accents).
import { normalizeWhitespace, snippetQualityReason } from '../../evidence';
import { foldForSearch, foldText, type FoldedText } from './foldText';

/** One item of a page's text content, as the PDF library gives it. */
export interface PdfTextItem {
  str: string;
  transform: readonly number[];
  width: number;
  height: number;
}

/** In PDF units at scale 1, top-left origin. */
export interface HighlightBox {
  left: number;
  top: number;
  width: number;
  height: number;
}

export interface PageMatch {
  boxes: HighlightBox[];
  matchedText: string;
}

export interface HighlightMatch extends PageMatch {
  pageNumber: number;
}

type Transform = readonly number[];

/** The product of two 2-D affine transforms [a, b, c, d, e, f]: `m1` applied after `m2`. */
export function multiplyTransforms(m1: Transform, m2: Transform): number[] {
  const [a1 = 1, b1 = 0, c1 = 0, d1 = 1, e1 = 0, f1 = 0] = m1;
  const [a2 = 1, b2 = 0, c2 = 0, d2 = 1, e2 = 0, f2 = 0] = m2;
  return [
    a1 * a2 + c1 * b2,
    b1 * a2 + d1 * b2,
    a1 * c2 + c1 * d2,
    b1 * c2 + d1 * d2,
    a1 * e2 + c1 * f2 + e1,
    b1 * e2 + d1 * f2 + f1,
  ];
}

/** The box of one text item on a page whose viewport (at scale 1) has the given transform. */
export function textItemBox(
  item: PdfTextItem,
  viewportTransform: Transform,
  viewportScale = 1,
): HighlightBox {
  const [, , c = 0, d = 0, e = 0, f = 0] = multiplyTransforms(viewportTransform, item.transform);
  const height = Math.max(6, Math.hypot(c, d) || item.height || 10);
  return { left: e, top: f - height, width: Math.max(1, item.width * viewportScale), height };
}

/** Boxes of one line (tops less than 5 units apart) become one box spanning them. */
export function mergeLineBoxes(boxes: readonly HighlightBox[]): HighlightBox[] {
  const sorted = [...boxes].sort((x, y) => x.top - y.top || x.left - y.left);
  const merged: HighlightBox[] = [];
  for (const box of sorted) {
    const line = merged.find((m) => Math.abs(m.top - box.top) < 5);
    if (!line) {
      merged.push({ ...box });
      continue;
    }
    const right = Math.max(line.left + line.width, box.left + box.width);
    const bottom = Math.max(line.top + line.height, box.top + box.height);
    line.left = Math.min(line.left, box.left);
    line.top = Math.min(line.top, box.top);
    line.width = right - line.left;
    line.height = bottom - line.top;
  }
  return merged;
}

/**
 * The page's text as one line: items joined by a blank, each character knowing its item, and
 * folded for comparing, each folded character knowing its place in the line.
 */
interface PageText {
  display: string;
  /** The item of each character of `display`; -1 for the blanks between items. */
  itemAt: number[];
  folded: FoldedText;
}

function pageText(items: readonly PdfTextItem[]): { text: PageText; used: PdfTextItem[] } {
  const used = items.filter((item) => normalizeWhitespace(item.str) !== '');
  let display = '';
  const itemAt: number[] = [];
  used.forEach((item, index) => {
    if (index > 0) {
      display += ' ';
      itemAt.push(-1);
    }
    const str = normalizeWhitespace(item.str);
    display += str;
    for (let k = 0; k < str.length; k++) itemAt.push(index);
  });
  return { text: { display, itemAt, folded: foldText(display) }, used };
}

// Blanks and hyphens vanish when a passage is compared letter by letter, so "scaf- fold" (a word
// broken at the end of a line) and "scaffold" read the same, as do words split into two items.
const IGNORED_IN_COMPACT = /[\s\-\u00ad\u2010\u2011]/;

function compact(text: string): { chars: string; at: number[] } {
  let chars = '';
  const at: number[] = [];
  for (let i = 0; i < text.length; i++) {
    if (IGNORED_IN_COMPACT.test(text[i]!)) continue;
    chars += text[i];
    at.push(i);
  }
  return { chars, at };
}

/** The span [start, end) of the page's line (not its folded text) where the needle stands, or null. */
function locate(page: PageText, needle: string): [number, number] | null {
  const folded = page.folded;
  let span: [number, number] | null = null;
  const exact = folded.text.indexOf(needle);
  if (exact >= 0) span = [exact, exact + needle.length];
  else {
    const wanted = compact(needle).chars;
    if (wanted === '') return null;
    const hay = compact(folded.text);
    const found = hay.chars.indexOf(wanted);
    if (found >= 0) span = [hay.at[found]!, hay.at[found + wanted.length - 1]! + 1];
  }
  return span && [folded.from[span[0]]!, folded.to[span[1] - 1]!];
}

/** The whole search text folded, then its first 260 and 140 characters when it is longer. */
export function searchCandidates(searchText: string): string[] {
  const needle = foldForSearch(normalizeWhitespace(searchText));
  if (!needle) return [];
  return [needle, ...[260, 140].filter((n) => needle.length > n).map((n) => needle.slice(0, n))];
}

/** Where on one page the search text stands, as boxes over the items it covers. */
export function findCitationOnPage(
  items: readonly PdfTextItem[],
  viewportTransform: Transform,
  searchText: string,
  viewportScale = 1,
): PageMatch | null {
  const { text, used } = pageText(items);
  if (used.length === 0) return null;
  for (const candidate of searchCandidates(searchText)) {
    const span = locate(text, candidate);
    if (!span) continue;
    const covered = new Set(text.itemAt.slice(span[0], span[1]).filter((i) => i >= 0));
    const boxes = [...covered]
      .sort((a, b) => a - b)
      .map((i) => textItemBox(used[i]!, viewportTransform, viewportScale));
    return { boxes: mergeLineBoxes(boxes), matchedText: text.display.slice(span[0], span[1]) };
  }
  return null;
}

export type SearchText =
  { text: string; source: 'snippet' | 'locator'; issue: '' } | { text: null; source: null; issue: string };

/** A character range of the locator, when both ends are numbers and the end lies beyond the start. */
export function locatorRange(charStart: unknown, charEnd: unknown): [number, number] | null {
  const start = Number(charStart);
  const end = Number(charEnd);
  return Number.isFinite(start) && Number.isFinite(end) && end > start ? [start, end] : null;
}

/**
 * What to search for: the cited passage when it reads as prose, else the stretch of the
 * extracted text the locator names (fetched only then), else nothing, with the reason.
 */
export async function highlightSearchText(
  passage: string,
  range: [number, number] | null,
  fetchText: () => Promise<string>,
): Promise<SearchText> {
  if (passage && snippetQualityReason(passage) === '') return { text: passage, source: 'snippet', issue: '' };
  if (range) {
    const text = await fetchText();
    const slice = normalizeWhitespace(text.slice(Math.max(0, range[0]), Math.min(range[1], text.length)));
    const reason = slice ? snippetQualityReason(slice) : 'no searchable passage';
    return reason === ''
      ? { text: slice, source: 'locator', issue: '' }
      : { text: null, source: null, issue: reason };
  }
  return {
    text: null,
    source: null,
    issue: passage ? snippetQualityReason(passage) : 'no searchable passage',
  };
}
