// What the citation receipt makes of a citation and the document's extracted text: where the
// cited passage stands in the text, which passage can be shown as a quote, how good it is, and
// which single status line tells the reader the rest.
import {
  citationConfidence,
  citationPassage,
  confidenceText,
  extractionRefs,
  formatPercent,
  locatorPrecision,
  normalizeWhitespace,
  snippetQualityReason,
  sourceLocatorOf,
  type EvidenceCitation,
  type SnippetQualityReason,
  type SourceLocator,
} from './evidence';
import type { HighlightStatus } from './highlightStatus';

/** A stretch of the extracted text with up to 500 characters on either side of it. */
export interface TextContext {
  before: string;
  match: string;
  after: string;
}

const CONTEXT_CHARS = 500;
const PASSAGE_PREFIX = 90;

function contextAt(text: string, start: number, end: number): TextContext {
  return {
    before: text.slice(Math.max(0, start - CONTEXT_CHARS), start),
    match: text.slice(start, end),
    after: text.slice(end, Math.min(text.length, end + CONTEXT_CHARS)),
  };
}

// Missing offsets are no offsets (Number(null) would read as 0, the text's first character).
function offset(value: unknown): number {
  if (value === null || value === undefined || (typeof value === 'string' && value.trim() === ''))
    return Number.NaN;
  return Number(value);
}

/** The text at the locator's character range, when that range starts inside the text. */
export function rangeContext(text: string, locator: SourceLocator | null | undefined): TextContext | null {
  if (!text || !locator) return null;
  const start = offset(locator.char_start);
  const end = offset(locator.char_end);
  if (!Number.isFinite(start) || !Number.isFinite(end) || start < 0 || end <= start || start >= text.length)
    return null;
  return contextAt(text, start, Math.min(end, text.length));
}

const REGEX_SPECIAL = /[.*+?^${}()|[\]\\]/g;

/**
 * Where the passage stands in the text, ignoring case. Quotes arrive with their whitespace
 * normalised while the text keeps its line breaks, so a blank of the passage matches any run of
 * whitespace there; the match keeps the text's own characters.
 */
function findPassage(text: string, passage: string): { at: number; length: number } | null {
  const words = passage.split(' ').map((word) => word.replace(REGEX_SPECIAL, '\\$&'));
  const found = new RegExp(words.join('\\s+'), 'i').exec(text);
  return found ? { at: found.index, length: found[0].length } : null;
}

/** The text around the passage, found whole or, for a long passage, by its first 90 characters. */
export function passageContext(text: string, passage: unknown): TextContext | null {
  const wanted = normalizeWhitespace(passage);
  if (!text || !wanted) return null;
  const found =
    findPassage(text, wanted) ??
    (wanted.length > PASSAGE_PREFIX ? findPassage(text, wanted.slice(0, PASSAGE_PREFIX).trim()) : null);
  return found ? contextAt(text, found.at, found.at + found.length) : null;
}

export interface ReceiptReading {
  /** The citation's own passage, whitespace normalised. */
  passage: string;
  /** Where it stands in the text: by the locator's range, else by searching the passage. */
  context: TextContext | null;
  /** The text at the locator's range, whitespace normalised; empty without one. */
  slice: string;
  /** The passage to quote: the citation's when readable, else the slice when readable. */
  shownPassage: string;
  passageReason: SnippetQualityReason;
  sliceReason: SnippetQualityReason;
  /** What to offer as raw text when no readable passage can be quoted. */
  rawText: string;
  /** The grid's "Passage" value. */
  passageQuality: string;
  noisyNotice: string;
}

function qualityOf(text: string): SnippetQualityReason {
  return text ? snippetQualityReason(text) : '';
}

/** Everything the receipt derives from a citation and the text; the text may still be empty. */
export function readReceipt(citation: EvidenceCitation | null | undefined, text: string): ReceiptReading {
  const passage = citationPassage(citation);
  const range = rangeContext(text, sourceLocatorOf(citation));
  const context = range ?? passageContext(text, passage);
  const slice = range ? normalizeWhitespace(range.match) : '';
  const passageReason = qualityOf(passage);
  const sliceReason = qualityOf(slice);
  const shownPassage = passage && !passageReason ? passage : slice && !sliceReason ? slice : '';
  let passageQuality: string;
  if (passageReason || sliceReason) passageQuality = passageReason || sliceReason;
  else if (shownPassage) passageQuality = !passage ? 'reconstructed from locator' : 'readable passage';
  else passageQuality = 'not aligned';
  return {
    passage,
    context,
    slice,
    shownPassage,
    passageReason,
    sliceReason,
    rawText: passageReason ? passage : slice,
    passageQuality,
    noisyNotice: `Evidence text is ${passageReason || sliceReason || 'noisy'}. Use the document location for verification.`,
  };
}

export interface ReceiptGridRow {
  label: string;
  value: string;
}

export function receiptGridRows(
  citation: EvidenceCitation | null | undefined,
  reading: ReceiptReading,
  highlight: HighlightStatus | null | undefined,
): ReceiptGridRow[] {
  const refs = extractionRefs(citation).length;
  const match = formatPercent(citationConfidence(citation));
  const rows: ReceiptGridRow[] = [
    { label: 'Evidence link', value: confidenceText(citation) },
    { label: 'Where', value: locatorPrecision(citation) },
    { label: 'Passage', value: reading.passageQuality },
    { label: 'Highlight', value: highlight?.label || 'checking' },
    { label: 'Data rows', value: refs ? `${refs} ${refs === 1 ? 'row' : 'rows'}` : 'none' },
  ];
  if (match !== null) rows.push({ label: 'Match', value: match });
  return rows;
}

export type ReceiptStatus =
  | { kind: 'loading' }
  | { kind: 'error'; text: string }
  | { kind: 'noisy'; text: string }
  | { kind: 'context'; context: TextContext }
  | { kind: 'unaligned' }
  | null;

/** The one status line under the passage block, if any. */
export function receiptStatus(
  citation: EvidenceCitation | null | undefined,
  reading: ReceiptReading,
  load: { loading: boolean; error: string | null; text: string },
): ReceiptStatus {
  if (load.loading) return { kind: 'loading' };
  if (load.error) return { kind: 'error', text: load.error };
  if (reading.sliceReason && reading.shownPassage) return { kind: 'noisy', text: reading.noisyNotice };
  if (reading.context && !reading.passageReason && !reading.sliceReason)
    return { kind: 'context', context: reading.context };
  const cited = reading.passage !== '' || sourceLocatorOf(citation) !== null;
  if (cited && load.text && !reading.context) return { kind: 'unaligned' };
  return null;
}
