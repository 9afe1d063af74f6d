// The sealed application snapshot: which of a case's snapshots is current, whether the
// backend's answer may be shown for the case at all, and the texts of its memo.
import { webAddress } from '../../lib/config';
import { matchesIdString, toPositiveId } from '../../lib/ids';
import { asRecord, isRecord, type UnknownRecord } from '../../lib/records';
import type { SnapshotsResult } from './api';
import type { EvidenceCitation } from '../documents';

export interface ApplicationEdge {
  edge_id?: string | null;
  proposition?: string | null;
  fact_ref?: string | null;
  authority_refs?: string[] | null;
  direction?: string | null;
  confidence?: number | null;
  rationale?: unknown;
}

export interface FactLocator {
  page_number?: number | null;
  char_start?: number | null;
  char_end?: number | null;
  citation_text?: string | null;
  source_artifact_id?: string | number | null;
  rendition?: string | null;
  segment_index?: number | null;
  region?: unknown;
}

export interface SealedFact {
  fact_ref?: string | null;
  document_id?: unknown;
  locator?: FactLocator | null;
  verbatim_quote?: string | null;
  subject?: string | null;
  predicate?: string | null;
  object_text?: string | null;
  review_state?: string | null;
}

export interface OfficialSourceBinding {
  official_reporter_citation?: string | null;
  official_source_status?: string | null;
  official_source_uri?: string | null;
  official_source_gap?: {
    code?: string | null;
    checked_at?: string | null;
    catalog_uri?: string | null;
  } | null;
}

export interface SealedAuthority {
  selection_key?: string | null;
  caption?: string | null;
  citation?: string | null;
  official_source_binding?: OfficialSourceBinding | null;
}

export interface MemoProjection {
  conclusion?: { statement?: string | null } | null;
  applications?: ApplicationEdge[] | null;
  counterapplications?: ApplicationEdge[] | null;
  unresolved?: {
    included_edges?: ApplicationEdge[] | null;
    review_exclusions?: { edge_id?: string | null; decision?: string | null }[] | null;
    authority_gaps?: unknown[] | null;
  } | null;
  conflicts?: unknown[] | null;
  missing_facts?: unknown[] | null;
  law?: { authority_refs?: string[] | null; current_law_status?: string | null } | null;
  source_receipt?: {
    scope_digest?: string | null;
    corpus_version?: string | null;
    corpus_root?: string | null;
    record_manifest_digest?: string | null;
  } | null;
}

export interface SealedSnapshot {
  id?: number | string | null;
  case_id?: unknown;
  application_payload?: { case_id?: unknown } | null;
  superseded_by_id?: number | string | null;
  snapshot_version?: number | null;
  snapshot_digest?: string | null;
  created_at?: string | null;
  stale_at?: string | null;
  stale_reason?: string | null;
  review_state?: string | null;
  memo_projection?: MemoProjection | null;
  source_index?: { facts?: SealedFact[] | null; authorities?: SealedAuthority[] | null } | null;
  citation_validation?: {
    valid?: boolean | null;
    validated_edge_count?: number | null;
    validated_fact_ref_count?: number | null;
    validated_authority_ref_count?: number | null;
    errors?: unknown[] | null;
  } | null;
}

export type ReviewTone = 'good' | 'warning' | 'bad';

export interface ReviewDisplay {
  label: string;
  tone: ReviewTone;
}

export const REVIEW_STATE_DISPLAY: Readonly<Record<string, ReviewDisplay>> = Object.freeze({
  approved: { label: 'Approved', tone: 'good' },
  unreviewed: { label: 'Unreviewed', tone: 'warning' },
  needs_revision: { label: 'Needs revision', tone: 'warning' },
  rejected: { label: 'Rejected', tone: 'bad' },
  approval_expired_or_stale: { label: 'Approval expired/stale', tone: 'warning' },
  live_projection_unavailable: { label: 'Live projection unavailable', tone: 'warning' },
});

const isKnownReviewState = (state: unknown): state is string =>
  typeof state === 'string' && Object.hasOwn(REVIEW_STATE_DISPLAY, state);

export function reviewDisplay(state: unknown): ReviewDisplay {
  return REVIEW_STATE_DISPLAY[isKnownReviewState(state) ? state : 'unreviewed']!;
}

export type Freshness = 'stale' | 'unverified' | 'current';

/**
 * Stale once newer case material marked it so; otherwise current only for a review state the
 * client knows to vouch for it: an unknown state says nothing about currency.
 */
export function snapshotFreshness(snapshot: SealedSnapshot): Freshness {
  if (present(snapshot.stale_at)) return 'stale';
  const state = snapshot.review_state;
  if (!isKnownReviewState(state) || state === 'live_projection_unavailable' || state === 'unreviewed')
    return 'unverified';
  return 'current';
}

export const FRESHNESS_LABELS: Readonly<Record<Freshness, string>> = Object.freeze({
  stale: 'Stale',
  unverified: 'Freshness unverified',
  current: 'Current',
});

/** The line under the header: when it was sealed, and what is known of its currency. */
export function freshnessNote(snapshot: SealedSnapshot): string | null {
  const freshness = snapshotFreshness(snapshot);
  if (freshness === 'stale') return text(snapshot.stale_reason) ?? 'Marked stale by newer case material.';
  if (freshness === 'unverified')
    return 'The live projection could not be validated — currency is unknown, not confirmed.';
  return null;
}

export function isSnapshotBoundToCase(snapshot: unknown, caseId: number): boolean {
  return (
    isRecord(snapshot) &&
    matchesIdString(snapshot.case_id, caseId) &&
    matchesIdString(asRecord(snapshot.application_payload)?.case_id, caseId)
  );
}

export type SnapshotState =
  { kind: 'unavailable' } | { kind: 'failed' } | { kind: 'loaded'; snapshot: SealedSnapshot | null };

/** One snapshot of another case, superseded or not, and nothing of the answer is shown. */
export function judgeSnapshots(result: SnapshotsResult, caseId: number): SnapshotState {
  if (!result.available) return { kind: 'unavailable' };
  if (!result.snapshots.every((s) => isSnapshotBoundToCase(s, caseId))) return { kind: 'failed' };
  const current = (result.snapshots as SealedSnapshot[]).find(
    (s) => s.superseded_by_id === null || s.superseded_by_id === undefined,
  );
  return { kind: 'loaded', snapshot: current ?? null };
}

function present(value: unknown): boolean {
  return value !== null && value !== undefined && value !== '';
}

function text(value: unknown): string | null {
  return typeof value === 'string' && value.trim() !== '' ? value : null;
}

const orNull = <T>(value: T | null | undefined): T | null => (value === undefined ? null : value);

const list = <T>(value: unknown): T[] => (Array.isArray(value) ? (value as T[]) : []);

export const edgesOf = (value: unknown): ApplicationEdge[] => list<unknown>(value).filter(isRecord);

/** The citation a sealed fact opens with: its quote, page and exact place in the document. */
export function factCitation(fact: SealedFact, documentId: number): EvidenceCitation {
  const locator: FactLocator = asRecord(fact.locator) ?? {};
  const quote = orNull(fact.verbatim_quote);
  return {
    document_id: documentId,
    quote,
    passage: quote,
    snippet: quote,
    page: orNull(locator.page_number),
    citation_text: orNull(locator.citation_text),
    source_locator: {
      page_start: orNull(locator.page_number),
      char_start: orNull(locator.char_start),
      char_end: orNull(locator.char_end),
      citation_text: orNull(locator.citation_text),
      source_artifact_id: orNull(locator.source_artifact_id),
      rendition: orNull(locator.rendition),
      segment_index: orNull(locator.segment_index),
      region: orNull(locator.region),
    },
  };
}

/** The fact an edge cites, by its reference into the source index; none when it is not there. */
export function factOf(snapshot: SealedSnapshot, ref: unknown): SealedFact | null {
  if (!present(ref)) return null;
  const facts = list<unknown>(snapshot.source_index?.facts);
  return (facts.find((f) => isRecord(f) && f.fact_ref === ref) as SealedFact | undefined) ?? null;
}

export function authorityOf(snapshot: SealedSnapshot, key: unknown): SealedAuthority | null {
  return (
    (list<unknown>(snapshot.source_index?.authorities).find((a) => isRecord(a) && a.selection_key === key) as
      SealedAuthority | undefined) ?? null
  );
}

/** The document a fact points into, when it names one. */
export function factDocumentId(fact: SealedFact): number | null {
  return toPositiveId(fact.document_id);
}

/** "Doc #12 p.14 · chars 220–410", with the page and offsets only when known. */
export function factSourceLabel(documentId: number, locator: FactLocator | null | undefined): string {
  const place = asRecord(locator) ?? {};
  let label = `Doc #${documentId}`;
  if (present(place.page_number)) label += ` p.${place.page_number}`;
  if (present(place.char_start) && present(place.char_end))
    label += ` · chars ${place.char_start}–${place.char_end}`;
  return label;
}

/** "Defendants failed to furnish safety devices": the fact's triple, when it has one. */
export function factTriple(fact: SealedFact): string | null {
  if (!present(fact.subject) && !present(fact.predicate)) return null;
  return [fact.subject, fact.predicate, fact.object_text].filter(present).join(' ');
}

export function confidenceText(confidence: unknown): string | null {
  return typeof confidence === 'number' && Number.isFinite(confidence)
    ? `confidence ${Math.round(confidence * 100)}%`
    : null;
}

/** How an authority is named on a chip: its official reporter citation, its citation, or its key. */
export function authorityName(authority: SealedAuthority | null, key: string): string {
  return (
    text(authority?.official_source_binding?.official_reporter_citation) ?? text(authority?.citation) ?? key
  );
}

export type Rationale = { kind: 'attorney'; text: string } | { kind: 'retrieval'; text: string };

/** An attorney's words, or what a retrieval candidate was matched on; anything else says nothing. */
export function rationaleOf(rationale: unknown): Rationale | null {
  if (typeof rationale === 'string') return rationale.trim() ? { kind: 'attorney', text: rationale } : null;
  if (!isRecord(rationale)) return null;
  const method = text(rationale.method) ?? 'unknown method';
  const tokens = list<unknown>(rationale.matched_tokens).filter(present).map(String);
  const score = rationale.lexical_score;
  let line = `Retrieval candidate (${method}`;
  if (tokens.length > 0) line += `; matched: ${tokens.join(', ')}`;
  if (typeof score === 'number' && Number.isFinite(score)) line += `; lexical ${score.toFixed(3)}`;
  return { kind: 'retrieval', text: `${line}) — not an attorney explanation.` };
}

function json(value: unknown): string {
  try {
    return JSON.stringify(value) ?? String(value);
  } catch {
    return String(value);
  }
}

/** A list entry as text: itself when it is text, else the first of its fields that is, else its JSON. */
export function entryText(entry: unknown, fields: readonly string[]): string {
  if (typeof entry === 'string') return entry;
  const record = asRecord(entry);
  for (const field of fields) {
    const value = record?.[field];
    if (typeof value === 'string' && value !== '') return value;
  }
  return json(entry);
}

export const entriesOf = (value: unknown): unknown[] => list<unknown>(value);

export function exclusionText(exclusion: unknown): string {
  const record: UnknownRecord = asRecord(exclusion) ?? {};
  return `${record.edge_id ?? '—'} — ${record.decision ?? '—'}`;
}

export interface SourceLink {
  label: string;
  /** A web address to open, or none when the given one is not http or https. */
  href: string | null;
}

export type LawSource =
  | { kind: 'available'; link: SourceLink | null }
  | { kind: 'gap'; reason: string; checkedAt: string | null; catalog: SourceLink | null }
  | { kind: 'other'; status: string }
  | { kind: 'none' };

export interface LawEntry {
  key: string;
  name: string;
  source: LawSource;
}

/** Addresses from the backend open only when they are web addresses; others show as text. */
function sourceLink(label: string, address: unknown): SourceLink | null {
  if (!present(address)) return null;
  return { label, href: webAddress(String(address)) || null };
}

function lawSource(binding: OfficialSourceBinding | null | undefined): LawSource {
  const status = binding?.official_source_status;
  if (status === 'available')
    return { kind: 'available', link: sourceLink('official source', binding?.official_source_uri) };
  if (status === 'gap') {
    const gap = asRecord(binding?.official_source_gap) ?? {};
    return {
      kind: 'gap',
      reason: text(gap.code)?.replaceAll('_', ' ') ?? 'no online official source',
      checkedAt: text(gap.checked_at),
      catalog: sourceLink('official catalog', gap.catalog_uri),
    };
  }
  return typeof status === 'string' && status !== '' ? { kind: 'other', status } : { kind: 'none' };
}

/** The authorities the memo's law rests on, each named and with its official source. */
export function lawEntries(snapshot: SealedSnapshot): LawEntry[] {
  const keys = list<unknown>(snapshot.memo_projection?.law?.authority_refs).filter(present).map(String);
  return keys.map((key) => {
    const authority = authorityOf(snapshot, key);
    const binding = asRecord(authority?.official_source_binding) as OfficialSourceBinding | null;
    const caption = text(authority?.caption);
    const cited = text(binding?.official_reporter_citation) ?? text(authority?.citation) ?? key;
    return { key, name: caption ? `${caption}, ${cited}` : cited, source: lawSource(binding) };
  });
}

export function currentLawLine(status: unknown): string {
  if (status === 'requires_attorney_official_source_receipt')
    return 'Current-law status: attorney official-source receipt required.';
  if (typeof status === 'string' && status !== '')
    return `Current-law status: ${status.replaceAll('_', ' ')}.`;
  return 'Current-law status: unavailable in this snapshot — treat as unverified.';
}

/** The first `length` characters of a digest and an ellipsis; "—" when there is none. */
export function shortDigest(value: unknown, length: number): string {
  return present(value) ? `${String(value).slice(0, length)}…` : '—';
}
