// The court docket mirror of a case as the backend sends it, and the pure helpers the tab and
// the case page read it with.
import { formatNumericDate, parseDateOnly, MISSING } from '../../lib/format';
import { asRecord, isRecord } from '../../lib/records';

export interface DocketSummary {
  total?: number | null;
  events?: number | null;
  documents?: number | null;
  acquired?: number | null;
  high_value?: number | null;
}

export interface DocketRefresh {
  status?: string | null;
  error?: string | null;
  progress_message?: string | null;
}

export interface DocketEntry {
  id: number;
  docket_number?: number | string | null;
  docket_entry_date?: string | null;
  document_filed_date?: string | null;
  document_name?: string | null;
  document_description?: string | null;
  entry_text?: string | null;
  entry_kind?: string | null;
  source_is_primary?: boolean | null;
  source_case_number?: string | null;
  source_caption?: string | null;
  unicourt_case_id?: string | null;
  acquisition_status?: string | null;
  queue_status?: string | null;
  queue_error?: string | null;
  queue_progress?: string | null;
  can_acquire?: boolean | null;
  requires_unicourt_order?: boolean | null;
  acquisition_mode?: string | null;
  linked_document_id?: number | null;
  strategic_priority?: string | null;
  motion_sequence?: string | number | null;
}

export interface DocketRecord {
  case_id?: number | null;
  nyscef_index_number?: string | null;
  last_synced_at?: string | null;
  schema_ready?: boolean | null;
  summary?: DocketSummary | null;
  refresh?: DocketRefresh | null;
  entries: DocketEntry[];
}

export type DocketPollHealth = 'ok' | 'reconnecting' | 'halted';

export const DOCKET_FIRST_POLL_MS = 1000;
export const DOCKET_POLL_FAST_MS = 3500;
export const DOCKET_POLL_MS = 5000;
export const DOCKET_POLL_MAX_MS = 30000;
export const DOCKET_RECONNECTING_AFTER = 3;
export const DOCKET_HALT_AFTER = 6;

export const IN_FLIGHT_QUEUE_STATUSES: ReadonlySet<string> = new Set([
  'queued',
  'fetching_metadata',
  'ordering',
  'downloading',
  'storing',
  'processing',
]);

/**
 * An answer as a docket record: a list, or anything that is no object, is no record. Entries
 * without an id of their own cannot be acted on or keyed, so they are left out.
 */
export function readDocketRecord(answer: unknown): DocketRecord | null {
  if (!isRecord(answer)) return null;
  const entries = Array.isArray(answer.entries)
    ? answer.entries.filter(
        (e): e is DocketEntry => isRecord(e) && typeof e.id === 'number' && Number.isSafeInteger(e.id),
      )
    : [];
  return {
    ...(answer as Partial<DocketRecord>),
    summary: asRecord(answer.summary) as DocketSummary | null,
    refresh: asRecord(answer.refresh) as DocketRefresh | null,
    entries,
  };
}

const text = (value: unknown): string => (typeof value === 'string' ? value.trim() : '');

export function docketEntryTitle(entry: DocketEntry): string {
  return (
    text(entry.document_name) ||
    text(entry.document_description) ||
    text(entry.entry_text) ||
    'this docket document'
  );
}

export function needsCourtOrder(entry: DocketEntry): boolean {
  return entry.requires_unicourt_order === true || entry.acquisition_mode === 'order';
}

const DOCUMENT_WORDS = [
  'affidavit',
  'affirmation',
  'answer',
  'bill of particulars',
  'complaint',
  'decision',
  'exhibit',
  'judgment',
  'letter',
  'motion',
  'notice',
  'order',
  'petition',
  'stipulation',
  'subpoena',
  'summons',
  'transcript',
];

/** Whether an event's text reads like a filed document (the word may stand inside another). */
export function looksLikeDocketDocument(entry: DocketEntry): boolean {
  const words = [entry.document_name, entry.document_description, entry.entry_text]
    .filter((part): part is string => typeof part === 'string' && part !== '')
    .join(' ')
    .toLowerCase();
  return DOCUMENT_WORDS.some((word) => words.includes(word));
}

/** "MM/DD/YYYY"; a "YYYY-MM-DD" value is that calendar day wherever the reader is. */
export function formatDocketDate(value: unknown): string {
  if (value === null || value === undefined || value === '') return MISSING;
  const given = String(value);
  const date = parseDateOnly(given) ?? (/^\d{4}-\d{2}-\d{2}$/.test(given) ? null : new Date(given));
  return date && !Number.isNaN(date.getTime()) ? formatNumericDate(date) : MISSING;
}

export const isInFlight = (entry: DocketEntry): boolean =>
  typeof entry.queue_status === 'string' && IN_FLIGHT_QUEUE_STATUSES.has(entry.queue_status);

export const hasEntriesInFlight = (docket: DocketRecord | null): boolean =>
  docket !== null && docket.entries.some(isInFlight);

export function isRefreshing(docket: DocketRecord | null): boolean {
  const status = docket?.refresh?.status;
  return status === 'queued' || status === 'refreshing';
}

export type StatusTone = 'green' | 'accent' | 'red' | 'neutral';

export function statusTone(status: string): StatusTone {
  if (status === 'acquired') return 'green';
  if (status === 'queued' || status === 'fetching' || IN_FLIGHT_QUEUE_STATUSES.has(status)) return 'accent';
  if (status === 'failed' || status === 'quota_blocked') return 'red';
  return 'neutral';
}

/** The wait before the next poll: the base interval, stretched by each failure in a row. */
export function nextPollDelay(failures: number, fastMode: boolean): number {
  const base = fastMode ? DOCKET_POLL_FAST_MS : DOCKET_POLL_MS;
  return Math.min(base * (failures + 1), DOCKET_POLL_MAX_MS);
}

export interface RelatedSource {
  index: string | null;
  caption: string | null;
}

/** Sources other than the primary record, once per source: in order of first appearance, as the last entry of each tells it. */
export function relatedSources(entries: readonly DocketEntry[]): RelatedSource[] {
  // A map keeps a key where it was first set, whatever is set under it later.
  const byKey = new Map<string, RelatedSource>();
  for (const entry of entries) {
    if (entry.source_is_primary !== false) continue;
    const key = text(entry.source_case_number) || text(entry.unicourt_case_id);
    if (key)
      byKey.set(key, {
        index: text(entry.source_case_number) || null,
        caption: text(entry.source_caption) || null,
      });
  }
  return [...byKey.values()];
}

export function relatedSourceLabel(source: RelatedSource): string {
  if (source.index && source.caption) return `${source.index} (${source.caption})`;
  return source.index || source.caption || 'a related source';
}

export function calloutDismissKey(docket: DocketRecord): string {
  if (docket.case_id !== null && docket.case_id !== undefined) return String(docket.case_id);
  return text(docket.nyscef_index_number) || 'case';
}

const countOf = (value: unknown): number | null =>
  typeof value === 'number' && Number.isFinite(value) ? value : null;

export interface MirrorCounts {
  total: number;
  documents: number;
  events: number;
  acquired: number;
}

/** The summary's counts, each counted from the entries when the summary lacks it. */
export function mirrorCounts(docket: DocketRecord): MirrorCounts {
  const summary = docket.summary ?? {};
  const { entries } = docket;
  return {
    total: countOf(summary.total) ?? entries.length,
    documents: countOf(summary.documents) ?? entries.filter((e) => e.entry_kind === 'document').length,
    events: countOf(summary.events) ?? entries.filter((e) => e.entry_kind === 'event').length,
    acquired: countOf(summary.acquired) ?? entries.filter((e) => e.acquisition_status === 'acquired').length,
  };
}

/** A summary count as a tile shows it: missing is 0. */
export const tileCount = (value: unknown): number => countOf(value) ?? 0;
