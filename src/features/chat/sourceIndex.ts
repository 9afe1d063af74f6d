// The source index of one answer: its citations without repeats, grouped by document (those
// that need review first), and how each citation's place and quality read.
import {
  citationConfidence,
  citationKey,
  citationNeedsReview,
  citationSummary,
  extractionRefs,
  formatPercent,
  locatorText,
  normalizeWhitespace,
  snippetQualityReason,
  type EvidenceCitation,
} from '../documents';
import { asRecord } from '../../lib/records';

export interface SourceGroup {
  docId: string;
  /** The document's first citation, which names it. */
  first: EvidenceCitation;
  citations: EvidenceCitation[];
  needsReview: boolean;
}

/** The citations with a document, the first of each exact key, in order. */
export function uniqueCitations(citations: readonly unknown[] | null | undefined): EvidenceCitation[] {
  if (!Array.isArray(citations)) return [];
  const seen = new Set<string>();
  const unique: EvidenceCitation[] = [];
  for (const item of citations) {
    const citation = asRecord(item) as EvidenceCitation | null;
    const key = citationKey(citation);
    if (!citation || !key || seen.has(key)) continue;
    seen.add(key);
    unique.push(citation);
  }
  return unique;
}

/** Groups by document in first-seen order, those holding a citation to review moved to the front. */
export function groupByDocument(citations: readonly EvidenceCitation[]): SourceGroup[] {
  const groups = new Map<string, SourceGroup>();
  for (const citation of citations) {
    const key = citationKey(citation);
    const docId = key.slice(0, key.indexOf(':'));
    let group = groups.get(docId);
    if (!group) {
      group = { docId, first: citation, citations: [], needsReview: false };
      groups.set(docId, group);
    }
    group.citations.push(citation);
    if (citationNeedsReview(citation)) group.needsReview = true;
  }
  const all = [...groups.values()];
  return [...all.filter((g) => g.needsReview), ...all.filter((g) => !g.needsReview)];
}

/** "all located · 2 direct", or "1/3 located · 1 nearest". */
export function sourceSummaryText(citations: readonly EvidenceCitation[]): string {
  const summary = citationSummary(citations);
  let text =
    summary.sourceLocated === summary.total
      ? 'all located'
      : `${summary.sourceLocated}/${summary.total} located`;
  if (summary.exact > 0) text += ` · ${summary.exact} direct`;
  if (summary.repaired > 0) text += ` · ${summary.repaired} nearest`;
  return text;
}

const present = (value: unknown) => value !== null && value !== undefined && value !== '';

/** The document's name in the index: its file name, unless it has none or "unnamed". */
export function sourceDocumentName(first: EvidenceCitation, docId: string): string {
  const name = typeof first.filename === 'string' ? first.filename.trim() : '';
  return name && name !== 'unnamed' ? name : `Document #${docId}`;
}

function locationParts(citation: EvidenceCitation): string[] {
  const parts: string[] = [];
  if (present(citation.chunk_index)) parts.push(`ch.${String(citation.chunk_index)}`);
  if (present(citation.page)) parts.push(`p.${String(citation.page)}`);
  return parts;
}

/** The locator as the index words it, without what the location already says. */
function locatorWords(citation: EvidenceCitation, shown: readonly string[]): string {
  const raw = locatorText(citation) || (present(citation.page) ? `p.${String(citation.page)}` : '');
  const worded = normalizeWhitespace(raw)
    .replace(/Text L(\d)/g, 'text lines $1')
    .replace(/Text lines/g, 'text lines')
    .replace(/chars/g, 'character range');
  return worded
    .split(' · ')
    .filter((part) => part && !shown.includes(part))
    .join(' · ');
}

/** Location, confidence, locator and evidence rows, joined by " · ". */
export function citationMetaLine(citation: EvidenceCitation): string {
  const location = locationParts(citation);
  const refs = extractionRefs(citation).length;
  return [
    location.join(' · '),
    formatPercent(citationConfidence(citation)),
    locatorWords(citation, location),
    refs > 0 ? `${refs} evidence ${refs === 1 ? 'row' : 'rows'}` : '',
  ]
    .filter(Boolean)
    .join(' · ');
}

export type PassagePreview = { kind: 'quote'; text: string } | { kind: 'hidden'; reason: string } | null;

/** The quoted passage when it reads as prose; a reason when it is hidden; nothing when too short. */
export function passagePreview(citation: EvidenceCitation): PassagePreview {
  const raw = [citation.quote, citation.snippet, citation.excerpt].find(
    (v) => typeof v === 'string' && v.trim(),
  );
  if (typeof raw !== 'string') return null;
  const text = normalizeWhitespace(raw);
  const reason = snippetQualityReason(text);
  if (reason === '') return { kind: 'quote', text };
  if (reason === 'too short') return null;
  return { kind: 'hidden', reason };
}

export const BORDER_BY_TONE: Readonly<Record<string, string>> = {
  strong: 'border-l-granted',
  repaired: 'border-l-ink-500',
};
