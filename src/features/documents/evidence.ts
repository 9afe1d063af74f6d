// Judging and describing a citation: how it was traced, where its passage
// lies, whether the quoted text reads as prose. Citations arrive from the
// backend as loose JSON, so every helper reads defensively and never throws.
import { asRecord } from '../../lib/records';

export type TraceStatus =
  'chunk_explicit' | 'page_explicit' | 'repaired_to_chunk' | 'chunk_missing' | 'document_only';

export interface SourceLocator {
  page_start?: number | null;
  page_end?: number | null;
  line_start?: number | null;
  line_end?: number | null;
  bates_start?: string | null;
  bates_end?: string | null;
  /** Offsets into the document's extracted text, end exclusive. */
  char_start?: number | null;
  char_end?: number | null;
  confidence?: { page_numbers?: string | null; char_offsets?: string | null } | null;
  citation_text?: string | null;
  source_artifact_id?: string | number | null;
  rendition?: string | null;
  segment_index?: number | null;
  region?: unknown;
}

export interface ExtractionRef {
  table?: string;
  row_id?: string | number;
  cite?: string | null;
}

export interface ModelRun {
  provider?: string;
  model?: string;
  route?: string;
  context_tokens?: number;
}

export interface EvidenceTrace {
  trace_status?: TraceStatus | null;
  confidence?: {
    rerank_score?: number | null;
    retrieval?: number | null;
    cosine_similarity?: number | null;
  } | null;
  extraction_refs?: ExtractionRef[] | null;
  model_run?: ModelRun | null;
  assertion_text?: string | null;
  source?: { source_location?: SourceLocator | null } | null;
}

export interface EvidenceCitation {
  document_id?: number | null;
  chunk_index?: number | null;
  page?: number | null;
  quote?: string | null;
  snippet?: string | null;
  passage?: string | null;
  excerpt?: string | null;
  citation_text?: string | null;
  source_locator?: SourceLocator | null;
  chunk_metadata?: { source_locator?: SourceLocator | null } | null;
  evidence_trace?: EvidenceTrace | null;
  rerank_score?: number | null;
  retrieval_confidence?: number | null;
  cosine_similarity?: number | null;
  filename?: string | null;
  document_type?: string | null;
  document_date?: string | null;
}

export interface CitationSummary {
  total: number;
  traced: number;
  passage: number;
  extractionLinked: number;
  documentOnly: number;
  sourceLocated: number;
  exact: number;
  repaired: number;
  needsReview: number;
}

export type TraceTone = 'strong' | 'repaired' | 'document' | 'weak' | 'neutral';

export type SnippetQualityReason = '' | 'too short' | 'noisy OCR' | 'email header/routing text';

type CitationInput = EvidenceCitation | null | undefined;
type Fields = Readonly<Record<string, unknown>>;

// Blank text counts as missing, like null: a locator field of "" names nothing.
function isPresent(value: unknown): boolean {
  return value !== null && value !== undefined && !(typeof value === 'string' && value.trim() === '');
}

function displayText(value: unknown): string {
  return typeof value === 'string' ? value.trim() : String(value);
}

// Only numbers and numeric text count; Number() would turn "" or true into a score.
function toFiniteNumber(value: unknown): number | null {
  if (typeof value === 'number') return Number.isFinite(value) ? value : null;
  if (typeof value === 'string' && value.trim() !== '') {
    const parsed = Number(value);
    return Number.isFinite(parsed) ? parsed : null;
  }
  return null;
}

/** The fields that may carry the quoted passage, in the order they are preferred. */
const PASSAGE_FIELDS = ['quote', 'snippet', 'passage', 'excerpt'] as const;

function passageField(fields: Fields, name: string): string {
  const value = fields[name];
  return typeof value === 'string' ? normalizeWhitespace(value) : '';
}

export function normalizeWhitespace(value: unknown): string {
  if (!value) return '';
  return String(value).replace(/\s+/g, ' ').trim();
}

export function evidenceTraceOf(citation: CitationInput): EvidenceTrace | null {
  return asRecord(asRecord(citation)?.evidence_trace) as EvidenceTrace | null;
}

/** The backend's trace status as sent; an unknown value reads like no trace. */
export function traceStatusOf(citation: CitationInput): string | null {
  const status = evidenceTraceOf(citation)?.trace_status;
  return typeof status === 'string' ? status : null;
}

export function sourceLocatorOf(citation: CitationInput): SourceLocator | null {
  const fields = asRecord(citation);
  if (!fields) return null;
  const traceSource = asRecord(asRecord(fields.evidence_trace)?.source);
  const locator =
    asRecord(traceSource?.source_location) ??
    asRecord(fields.source_locator) ??
    asRecord(asRecord(fields.chunk_metadata)?.source_locator);
  return locator as SourceLocator | null;
}

export function citationPassage(citation: CitationInput): string {
  const fields = asRecord(citation);
  if (!fields) return '';
  for (const name of PASSAGE_FIELDS) {
    const text = passageField(fields, name);
    if (text) return text;
  }
  return '';
}

const NOISE_MARKERS = [/\(cid:\d+\)/, /\\[a-z]\d/, /~~/, /\uFFFD/];
const EMAIL_ADDRESS = /[A-Za-z0-9._%+-]+@[A-Za-z0-9.-]+\.[A-Za-z]{2,}/g;
const HEADER_WORD = /\b(?:from|sent|to|cc|bcc|subject):/gi;
const MAILTO = /mailto:/i;
const SHORT_WORD = /^[A-Za-z0-9'";:.,/-]{1,2}$/;
const CAPITAL_WORD = /\b[A-Z]{4,}\b/g;
const ODD_CHARACTER = /[^A-Za-z0-9\s.,;:'"()/#&%$-]/g;

function countMatches(text: string, pattern: RegExp): number {
  return text.match(pattern)?.length ?? 0;
}

/** Why a passage should not be shown as a quote; the empty text when it reads well. */
export function snippetQualityReason(value: unknown): SnippetQualityReason {
  const text = normalizeWhitespace(value);
  if (text.length < 24) return 'too short';
  if (NOISE_MARKERS.some((marker) => marker.test(text))) return 'noisy OCR';
  if (countMatches(text, EMAIL_ADDRESS) >= 2 || MAILTO.test(text) || countMatches(text, HEADER_WORD) >= 2) {
    return 'email header/routing text';
  }
  const length = text.length;
  const alphanumeric = countMatches(text, /[A-Za-z0-9]/g);
  const letterRuns = countMatches(text, /[A-Za-z]{3,}/g);
  const words = text.split(' ');
  const shortWords = words.filter((word) => SHORT_WORD.test(word)).length;
  const capitalWords = countMatches(text, CAPITAL_WORD);
  const odd = countMatches(text, ODD_CHARACTER);
  if (words.length >= 20 && shortWords > 0.42 * words.length) return 'noisy OCR';
  if (letterRuns >= 16 && capitalWords > 0.55 * letterRuns && odd > 0.06 * length) return 'noisy OCR';
  if (letterRuns >= 4 && alphanumeric >= 0.52 * length && odd <= 0.16 * length) return '';
  return 'noisy OCR';
}

export function isReadableSnippet(value: unknown): boolean {
  return snippetQualityReason(value) === '';
}

interface StatusDescription {
  label: string;
  explanation: string;
  tone: TraceTone;
}

const STATUS_DESCRIPTIONS = new Map<string, StatusDescription>([
  [
    'chunk_explicit',
    { label: 'Cited passage', explanation: 'The answer cited this exact passage.', tone: 'strong' },
  ],
  ['page_explicit', { label: 'Cited page', explanation: 'The answer cited this page.', tone: 'strong' }],
  [
    'repaired_to_chunk',
    {
      label: 'Nearest passage match',
      explanation: 'The locator was repaired to the closest matching passage.',
      tone: 'repaired',
    },
  ],
  [
    'chunk_missing',
    {
      label: 'Needs review',
      explanation: 'The cited chunk did not resolve and needs review.',
      tone: 'weak',
    },
  ],
  [
    'document_only',
    {
      label: 'Document named only',
      explanation: 'The answer named the document, but not a passage.',
      tone: 'document',
    },
  ],
]);

const PASSAGE_CANDIDATE: StatusDescription = {
  label: 'Passage candidate',
  explanation: 'Passage available; locator confidence may be incomplete.',
  tone: 'neutral',
};

const DOCUMENT_SOURCE: StatusDescription = {
  label: 'Document source',
  explanation: 'Document available; passage support is not yet shown.',
  tone: 'neutral',
};

function describeStatus(citation: CitationInput): StatusDescription {
  const known = STATUS_DESCRIPTIONS.get(traceStatusOf(citation) ?? '');
  if (known) return known;
  // An untraced retrieval hit: only a snippet, passage or chunk makes it a passage.
  const fields = asRecord(citation);
  const candidate =
    !!fields &&
    (passageField(fields, 'snippet') !== '' ||
      passageField(fields, 'passage') !== '' ||
      isPresent(fields.chunk_index));
  return candidate ? PASSAGE_CANDIDATE : DOCUMENT_SOURCE;
}

export function traceStatusLabel(citation: CitationInput): string {
  return describeStatus(citation).label;
}

export function traceStatusExplanation(citation: CitationInput): string {
  return describeStatus(citation).explanation;
}

export function traceTone(citation: CitationInput): TraceTone {
  return describeStatus(citation).tone;
}

/** The first score present, trace scores before the citation's own. */
export function citationConfidence(citation: CitationInput): number | null {
  const fields = asRecord(citation);
  if (!fields) return null;
  const traceScores = asRecord(asRecord(fields.evidence_trace)?.confidence);
  const scores = [
    traceScores?.rerank_score,
    traceScores?.retrieval,
    traceScores?.cosine_similarity,
    fields.rerank_score,
    fields.retrieval_confidence,
    fields.cosine_similarity,
  ];
  // A present score that is not numeric does not let a later one stand in.
  const first = scores.find((score) => score !== null && score !== undefined);
  return toFiniteNumber(first);
}

export function formatPercent(value: unknown): string | null {
  if (typeof value !== 'number' || !Number.isFinite(value)) return null;
  // Fixed-point first, so 0.285 reads 29% and not 28% after binary rounding.
  const percent = Math.round(Number((value * 100).toFixed(6)));
  return `${percent}%`;
}

/** The receipt's one-line account of how the citation links to its evidence. */
export function confidenceText(citation: CitationInput): string {
  const percent = formatPercent(citationConfidence(citation));
  switch (traceStatusOf(citation)) {
    case 'chunk_explicit':
      return 'answer-cited passage';
    case 'page_explicit':
      return 'answer-cited page';
    case 'repaired_to_chunk':
      return percent ? `nearest passage ${percent}` : 'nearest passage';
    case 'chunk_missing':
      return 'needs review';
    case 'document_only':
      return 'document only';
    default:
      return percent ? `${percent} match` : 'available';
  }
}

export function extractionRefs(citation: CitationInput): ExtractionRef[] {
  const refs = evidenceTraceOf(citation)?.extraction_refs;
  if (!Array.isArray(refs)) return [];
  // A stray null in the list would break every reader of its rows.
  return refs.filter((ref) => asRecord(ref) !== null);
}

export function modelRunOf(citation: CitationInput): ModelRun | null {
  return asRecord(evidenceTraceOf(citation)?.model_run) as ModelRun | null;
}

export function assertionText(citation: CitationInput): string {
  const text = evidenceTraceOf(citation)?.assertion_text;
  return typeof text === 'string' ? text : '';
}

const PAGE_MENTION = /\b(?:page|p\.|pg)\.?\s*#?\s*(\d{1,4})\b/i;

/** The cited page: from the locator or the citation, else as the quoted texts mention it. */
export function citationPage(citation: CitationInput): number | null {
  const fields = asRecord(citation);
  if (!fields) return null;
  const locator = sourceLocatorOf(citation);
  // A page_start that is present but no page is not replaced by the citation's page.
  const stated = isPresent(locator?.page_start) ? locator?.page_start : fields.page;
  if (isPresent(stated)) {
    const page = toFiniteNumber(stated);
    if (page !== null && page > 0) return page;
  }
  const texts = PASSAGE_FIELDS.map((name) => fields[name])
    .concat(assertionText(citation))
    .filter((text): text is string => typeof text === 'string' && text !== '');
  const mention = PAGE_MENTION.exec(texts.join(' '));
  const page = mention ? Number(mention[1]) : 0;
  return page > 0 ? page : null;
}

function range(prefix: string, start: unknown, end: unknown): string {
  const first = displayText(start);
  const last = isPresent(end) ? displayText(end) : '';
  return last && last !== first ? `${prefix}${first}-${last}` : `${prefix}${first}`;
}

export function locatorParts(citation: CitationInput): string[] {
  const locator = sourceLocatorOf(citation);
  if (!locator) return [];
  const parts: string[] = [];
  if (isPresent(locator.page_start)) parts.push(range('p.', locator.page_start, locator.page_end));
  if (isPresent(locator.line_start)) parts.push(range('Text lines ', locator.line_start, locator.line_end));
  if (isPresent(locator.bates_start)) parts.push(range('Bates ', locator.bates_start, locator.bates_end));
  // Character offsets mean little to a reader; shown only when nothing better is known.
  if (parts.length === 0 && isPresent(locator.char_start) && isPresent(locator.char_end)) {
    parts.push(`chars ${displayText(locator.char_start)}-${displayText(locator.char_end)}`);
  }
  return parts;
}

/**
 * Where the receipt tells a reader to look, in this order: the document (the viewer's when the
 * citation names none), the page, the Bates range, the chunk and the text lines.
 */
export function receiptWhereChips(citation: CitationInput, documentId: number): string[] {
  const fields = asRecord(citation) ?? {};
  const locator = sourceLocatorOf(citation);
  const chips = [`Doc #${isPresent(fields.document_id) ? displayText(fields.document_id) : documentId}`];
  if (isPresent(locator?.page_start)) chips.push(range('p.', locator?.page_start, locator?.page_end));
  else {
    const stated = toFiniteNumber(fields.page);
    const cited = stated !== null && stated > 0 ? stated : null;
    const page = cited ?? citationPage(citation);
    if (page !== null) chips.push(`p.${page}${cited === null ? ' inferred' : ''}`);
  }
  if (isPresent(locator?.bates_start)) chips.push(range('Bates ', locator?.bates_start, locator?.bates_end));
  if (isPresent(fields.chunk_index)) chips.push(`Chunk ${displayText(fields.chunk_index)}`);
  if (isPresent(locator?.line_start))
    chips.push(range('Text lines ', locator?.line_start, locator?.line_end));
  return chips;
}

/** How the passage's character offsets were obtained, as a sentence; empty when not told. */
export function locatorConfidenceText(citation: CitationInput): string {
  const method = asRecord(sourceLocatorOf(citation)?.confidence)?.char_offsets;
  if (typeof method !== 'string' || method.trim() === '') return '';
  if (method === 'exact') return 'Exact text match';
  if (method === 'normalized_whitespace') return 'Whitespace-normalized text match';
  return `Text location: ${method.trim().replace(/_/g, ' ')}`;
}

export function locatorText(citation: CitationInput): string {
  return locatorParts(citation).join(' · ');
}

/** How precisely the passage is located, for the receipt's "Where" row. */
export function locatorPrecision(citation: CitationInput): string {
  const locator = sourceLocatorOf(citation);
  const confidence = asRecord(locator?.confidence);
  if (locator && isPresent(locator.page_start)) {
    const method = confidence?.page_numbers;
    const described = typeof method === 'string' ? method.trim().replace(/_/g, ' ') : '';
    return described && described !== 'unavailable' ? `page location (${described})` : 'page location';
  }
  if (isPresent(asRecord(citation)?.page)) return 'cited page';
  if (citationPage(citation) !== null) return 'inferred page';
  if (!locator) return 'not located';
  if (confidence?.char_offsets === 'exact') return 'exact text match';
  if (confidence?.char_offsets === 'normalized_whitespace') return 'whitespace-normalized text match';
  if (isPresent(locator.line_start)) return 'text lines';
  if (isPresent(locator.bates_start)) return 'Bates/page candidate';
  if (isPresent(locator.char_start) && isPresent(locator.char_end)) return 'text range';
  return 'partial location';
}

// Document id 0 is no document: such a citation has no key and is not counted.
function documentIdText(fields: Fields | null): string {
  const id = fields?.document_id;
  if (!isPresent(id) || toFiniteNumber(id) === 0) return '';
  return displayText(id);
}

/** The identity of a citation in every list that removes duplicates. */
export function citationKey(citation: CitationInput): string {
  const fields = asRecord(citation);
  const id = documentIdText(fields);
  if (!fields || !id) return '';
  const part = (value: unknown) => (isPresent(value) ? displayText(value) : '');
  return `${id}:${part(fields.chunk_index)}:${part(fields.page)}`;
}

export function citationNeedsReview(citation: CitationInput): boolean {
  const status = traceStatusOf(citation);
  if (status === 'document_only' || status === 'chunk_missing') return true;
  return !sourceLocatorOf(citation) && !isPresent(asRecord(citation)?.page);
}

export function citationSummary(citations: readonly CitationInput[] | null | undefined): CitationSummary {
  const summary: CitationSummary = {
    total: 0,
    traced: 0,
    passage: 0,
    extractionLinked: 0,
    documentOnly: 0,
    sourceLocated: 0,
    exact: 0,
    repaired: 0,
    needsReview: 0,
  };
  if (!Array.isArray(citations)) return summary;
  for (const citation of citations as readonly unknown[]) {
    const fields = asRecord(citation);
    if (!fields || !documentIdText(fields)) continue;
    const item = fields as EvidenceCitation;
    const status = traceStatusOf(item);
    const hasLocator = sourceLocatorOf(item) !== null;
    const located = hasLocator || isPresent(fields.page);
    summary.total += 1;
    if (evidenceTraceOf(item)) summary.traced += 1;
    if (located || isPresent(fields.chunk_index) || citationPassage(item) !== '') summary.passage += 1;
    if (extractionRefs(item).length > 0) summary.extractionLinked += 1;
    if (status === 'document_only') summary.documentOnly += 1;
    if (located) summary.sourceLocated += 1;
    if ((status === 'chunk_explicit' || status === 'page_explicit') && located) summary.exact += 1;
    if (status === 'repaired_to_chunk') summary.repaired += 1;
    if (citationNeedsReview(item)) summary.needsReview += 1;
  }
  return summary;
}
