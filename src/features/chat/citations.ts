// An answer's citation markers ("[Doc #12 ch. 3 p. 4]") as chip references, and the lookup that
// finds each chip's citation among the answer's own.
import { citationKey, type EvidenceCitation } from '../documents';
import { asRecord } from '../../lib/records';

export interface ChipRef {
  docId: number;
  chunkIndex: number | null;
  page: number | null;
}

/** A stretch of answer text: plain text, or a marker turned into its chips. */
export type TextPiece = { text: string } | { chips: ChipRef[] };

const MARKER = /(\[Doc[^\]]*\])/;
const REFERENCE =
  /#(\d+)(?:\s*(?:[,;:\u2013-]|\bat\b)?\s*(?:ch\.?|chunk)\s*(\d+))?(?:\s*(?:[,;:\u2013-]|\bat\b)?\s*(?:p\.?|page)\s*(\d+))?/gi;

const present = (value: unknown) =>
  value !== null && value !== undefined && !(typeof value === 'string' && value.trim() === '');

/** How much a citation says about where its passage lies; 0 for none. */
export function citationRichness(citation: EvidenceCitation | null | undefined): number {
  const fields = asRecord(citation);
  if (!fields) return 0;
  let score = 1;
  if (['snippet', 'quote', 'passage', 'excerpt'].some((name) => present(fields[name]))) score += 4;
  if (present(fields.source_locator) || present(asRecord(fields.chunk_metadata)?.source_locator)) score += 3;
  const trace = asRecord(asRecord(asRecord(fields.evidence_trace)?.source)?.source_location);
  if (trace) score += 3;
  if (present(fields.chunk_index)) score += 2;
  if (present(fields.page)) score += 2;
  return score;
}

const exactKey = (docId: number | string, chunk: number | null, page: number | null) =>
  `${docId}:${chunk ?? ''}:${page ?? ''}`;
// The richest citation of one page of a document, whatever its chunk: "12@p4".
const pageKey = (docId: number | string, page: number | string) => `${docId}@p${page}`;

/** Keeps the citation under the key unless one at least as rich is there already. */
function keepRichest(lookup: Map<string, EvidenceCitation>, key: string, citation: EvidenceCitation) {
  const held = lookup.get(key);
  if (!held || citationRichness(citation) > citationRichness(held)) lookup.set(key, citation);
}

/**
 * Each citation under its exact key (a later one of the same key wins), and the richest citation
 * of each document (the first of equally rich ones) under the document id alone and, for each page
 * cited, under the document and that page.
 */
export function citationLookup(
  citations: readonly unknown[] | null | undefined,
): Map<string, EvidenceCitation> {
  const lookup = new Map<string, EvidenceCitation>();
  if (!Array.isArray(citations)) return lookup;
  for (const item of citations) {
    const citation = asRecord(item) as EvidenceCitation | null;
    const key = citationKey(citation);
    if (!citation || !key) continue;
    lookup.set(key, citation);
    const [docKey = '', , page = ''] = key.split(':');
    keepRichest(lookup, docKey, citation);
    if (page) keepRichest(lookup, pageKey(docKey, page), citation);
  }
  return lookup;
}

/**
 * The chip's citation: exact, then without chunk; a chip that names no chunk then takes the
 * citation of its page, so "#12 p.2" opens p.2 even when the answer cited that page with a chunk;
 * then without page, without both, and last the document's richest.
 */
export function resolveChip(lookup: Map<string, EvidenceCitation>, ref: ChipRef): EvidenceCitation | null {
  const { docId, chunkIndex, page } = ref;
  const keys = [
    exactKey(docId, chunkIndex, page),
    exactKey(docId, null, page),
    ...(chunkIndex === null && page !== null ? [pageKey(docId, page)] : []),
    exactKey(docId, chunkIndex, null),
    exactKey(docId, null, null),
    String(docId),
  ];
  for (const key of keys) {
    const found = lookup.get(key);
    if (found) return found;
  }
  return null;
}

/** "#12 ch.3 p.4". */
export function chipLabel({ docId, chunkIndex, page }: ChipRef): string {
  let label = `#${docId}`;
  if (chunkIndex !== null) label += ` ch.${chunkIndex}`;
  if (page !== null) label += ` p.${page}`;
  return label;
}

/** The file name, date and type of the chip's citation. */
export function chipTooltip(citation: EvidenceCitation): string {
  const parts = [typeof citation.filename === 'string' && citation.filename ? citation.filename : 'unnamed'];
  if (present(citation.document_date)) parts.push(String(citation.document_date));
  if (present(citation.document_type)) parts.push(String(citation.document_type).replace(/_/g, ' '));
  return parts.join(' · ');
}

/** What a chip hands on: its citation, else one made of its own reference. */
export function chipCitation(ref: ChipRef, found: EvidenceCitation | null): EvidenceCitation {
  return found ?? { document_id: ref.docId, chunk_index: ref.chunkIndex, page: ref.page };
}

const number = (digits: string | undefined) => (digits === undefined ? null : Number(digits));

/** The references of one marker; none when it names no "#" document. */
export function markerReferences(marker: string): ChipRef[] {
  const refs: ChipRef[] = [];
  for (const match of marker.matchAll(REFERENCE)) {
    const docId = Number(match[1]);
    if (!Number.isSafeInteger(docId) || docId < 1) continue;
    refs.push({ docId, chunkIndex: number(match[2]), page: number(match[3]) });
  }
  return refs;
}

/** A text split at its markers; a marker without a reference stays text. */
export function splitMarkers(text: string): TextPiece[] {
  const pieces: TextPiece[] = [];
  const pushText = (value: string) => {
    if (!value) return;
    const last = pieces.at(-1);
    if (last && 'text' in last) last.text += value;
    else pieces.push({ text: value });
  };
  // With a capturing group, split puts each marker at the odd positions.
  text.split(MARKER).forEach((part, index) => {
    if (index % 2 === 0) return pushText(part);
    const chips = markerReferences(part);
    if (chips.length) pieces.push({ chips });
    else pushText(part);
  });
  return pieces;
}
