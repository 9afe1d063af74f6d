// Verified links between unlinked docket rows and documents already in the case: the
// candidates as the backend sends them and the pure helpers the links panel reads them with.
import { formatNumericDate, parseDateOnly } from '../../lib/format';
import { messageOf } from '../../lib/api';
import { isRecord } from '../../lib/records';

export type LinkTier = 'source_id' | 'doc_number' | 'mirror' | 'title+date';

export interface DocketLinkCandidate {
  docket_entry_id: number;
  document_id: number;
  candidate_key?: string | null;
  document_filename?: string | null;
  document_type?: string | null;
  document_date?: string | null;
  docket_number?: number | string | null;
  docket_title?: string | null;
  docket_filed_date?: string | null;
  source_case_number?: string | null;
  unicourt_document_id?: string | null;
  tier?: LinkTier | string | null;
  signals?: string[] | null;
}

export const LINK_TIER_LABELS: Readonly<Record<LinkTier, string>> = {
  source_id: 'Exact UniCourt document',
  doc_number: 'Exact NYSCEF document number',
  mirror: 'Verified duplicate docket mirror',
  'title+date': 'Title and filing date agree',
};

export function tierLabel(tier: unknown): string {
  if (typeof tier !== 'string') return '';
  return Object.hasOwn(LINK_TIER_LABELS, tier) ? LINK_TIER_LABELS[tier as LinkTier] : tier;
}

const isId = (value: unknown): value is number =>
  typeof value === 'number' && Number.isSafeInteger(value) && value > 0;

/** The candidates of a reconcile answer; rows that name no entry or no document cannot be linked. */
export function readCandidates(answer: unknown): DocketLinkCandidate[] {
  const list = isRecord(answer) ? answer.candidates : null;
  if (!Array.isArray(list)) return [];
  return list.filter(
    (c): c is DocketLinkCandidate => isRecord(c) && isId(c.docket_entry_id) && isId(c.document_id),
  );
}

export interface CandidateGroup {
  document_id: number;
  document_filename?: string | null;
  document_type?: string | null;
  document_date?: string | null;
  rows: DocketLinkCandidate[];
}

export function groupCandidatesByDocument(candidates: readonly DocketLinkCandidate[]): CandidateGroup[] {
  const groups = new Map<number, CandidateGroup>();
  for (const candidate of candidates) {
    const group = groups.get(candidate.document_id);
    if (group) group.rows.push(candidate);
    else
      groups.set(candidate.document_id, {
        document_id: candidate.document_id,
        document_filename: candidate.document_filename,
        document_type: candidate.document_type,
        document_date: candidate.document_date,
        rows: [candidate],
      });
  }
  return [...groups.values()];
}

/** The backend says the row moved under the user's feet: worth one fresh look. */
export function isStaleLinkError(error: unknown): boolean {
  return /changed|not found|refresh|no longer/i.test(messageOf(error));
}

const given = (value: unknown) => value !== null && value !== undefined && value !== '';

export function sameCandidate(a: DocketLinkCandidate, b: DocketLinkCandidate): boolean {
  if (given(a.candidate_key) && given(b.candidate_key)) return a.candidate_key === b.candidate_key;
  return a.docket_entry_id === b.docket_entry_id && a.document_id === b.document_id;
}

/**
 * Whether a reloaded candidate points at the same link as the old one: the same document, the
 * same docket number when both have one, and nothing that both carry disagreeing. The entry
 * id may differ, as the mirror may have renumbered its rows.
 */
export function sameLinkTarget(
  fresh: DocketLinkCandidate | null | undefined,
  old: DocketLinkCandidate | null | undefined,
): boolean {
  if (!fresh || !old || fresh.document_id !== old.document_id) return false;
  if (given(fresh.docket_number) && given(old.docket_number)) {
    const a = Number(fresh.docket_number);
    const b = Number(old.docket_number);
    if (Number.isNaN(a) || a !== b) return false;
  }
  const fields = ['unicourt_document_id', 'source_case_number', 'docket_filed_date', 'docket_title'] as const;
  return fields.every((field) => !given(fresh[field]) || !given(old[field]) || fresh[field] === old[field]);
}

/** "MM/DD/YYYY" of the calendar day, wherever the reader is. */
export function formatCandidateDate(value: string | null | undefined): string {
  if (!given(value)) return 'Date unavailable';
  const date = parseDateOnly(String(value));
  return date ? formatNumericDate(date) : String(value);
}

export const countEntries = (n: number): string => (n === 1 ? `${n} entry` : `${n} entries`);
