// Case-level records as the backend sends them, and the small helpers that read them.
// Any field may be missing; a missing field shows as "—", never as an error.
import { isRecord } from '../../lib/records';
import { isUuidV4 } from '../../lib/ids';
import type { CaseDocument } from '../documents';
import type { CanonicalTruth } from '../documents';
import { formatCaption } from './caption';

export interface CaseSummary {
  id: number;
  case_caption?: string | null;
  claimant_name?: string | null;
  nyscef_index_number?: string | null;
  court?: string | null;
  county?: string | null;
  accident_date?: string | null;
  operating_entity?: string | null;
  doc_count?: number | null;
  /** The hot-case flag; a value that is not a boolean counts as not set. */
  is_priority?: boolean | null;
  defense_firm?: string | null;
  docket_entry_count?: number | null;
  last_docket_count?: number | null;
}

export const CASE_STATUSES = Object.freeze([
  'active',
  'pre_suit',
  'in_suit',
  'trial_ready',
  'settled',
  'dismissed',
  'disposed',
  'verdict',
] as const);

export type CaseStatus = (typeof CASE_STATUSES)[number];

export interface CounselEntry {
  role?: string | null;
  counsel_firm_name?: string | null;
}

export interface CaseClaim {
  claimant_name?: string | null;
  plaintiff_employer?: string | null;
  employer?: string | null;
}

export interface DocumentIntelligence {
  count?: number | null;
  last_analyzed_at?: string | null;
  updated_at?: string | null;
}

export interface CaseBriefing {
  briefing_text?: string | null;
  generated_at?: string | null;
  executive_summary?: string | null;
  case_summary?: string | null;
}

export interface ActionItem {
  id?: number | string | null;
  action_item_id?: number | string | null;
  action?: string | null;
  deadline?: string | null;
  priority?: string | null;
  status?: string | null;
}

export interface CaseRecord {
  id?: number;
  case_caption?: string | null;
  claim?: CaseClaim | null;
  plaintiff_employer?: string | null;
  employer?: string | null;
  nyscef_index_number?: string | null;
  court?: string | null;
  county?: string | null;
  assigned_judge?: string | null;
  accident_date?: string | null;
  case_status?: CaseStatus | string | null;
  current_counsel?: CounselEntry[] | null;
  defense_firm?: string | null;
  document_intelligence?: DocumentIntelligence | null;
  case_briefing?: CaseBriefing | null;
  documents?: CaseDocument[] | null;
  notes?: CaseNote[] | null;
  action_items?: ActionItem[] | null;
  canonical_truth?: CanonicalTruth | null;
}

export const NOTE_TAGS = Object.freeze(['strategy', 'coverage', 'discovery', 'settlement', 'alert'] as const);

export type NoteTag = (typeof NOTE_TAGS)[number];

/** "Strategy" for strategy. */
export function noteTagLabel(tag: NoteTag | string): string {
  return tag ? tag.charAt(0).toUpperCase() + tag.slice(1) : tag;
}

export interface CaseNote {
  id?: number | string | null;
  content?: string | null;
  tag?: NoteTag | string | null;
  author?: string | null;
  author_color?: string | null;
  created_at?: string | null;
  source_conversation_id?: string | null;
  source_message_id?: string | null;
}

/** The body of a new note; the two source ids come together or not at all. */
export interface NewCaseNote {
  content: string;
  tag: NoteTag | null;
  author: string;
  source_conversation_id?: string;
  source_message_id?: string;
}

export interface CaseFieldCorrection {
  field: string;
  value: unknown;
  source_document_id?: number | null;
  source_note?: string | null;
}

export interface CasePulse {
  case_id?: number;
  snapshot?: {
    available?: boolean;
    has_snapshot?: boolean;
    id?: number | string | null;
    version?: number | null;
    created_at?: string | null;
    stale_at?: string | null;
    stale_reason?: string | null;
    is_stale?: boolean;
  } | null;
  projection_freshness?: {
    projection?: string;
    rows?: number;
    last_built_at?: string | null;
    latest_assertion_at?: string | null;
    stale?: boolean;
  }[];
  recent_changes?: {
    kind?: string;
    at?: string | null;
    document_id?: number | null;
    snapshot_id?: number | string | null;
    label?: string | null;
  }[];
  recent_documents?: {
    id?: number;
    filename?: string | null;
    document_type?: string | null;
    created_at?: string | null;
  }[];
}

export interface UnreadCounts {
  /** Case id (as decimal text) to its unread thread messages. */
  counts?: Record<string, number>;
}

export interface CaseAssignment {
  user_id?: string | number;
  role?: string | null;
  full_name?: string | null;
  email?: string | null;
  color?: string | null;
}

const ASSIGNMENT_ROLE_LABELS: Readonly<Record<string, string>> = Object.freeze({
  lead: 'Lead',
  assigned: 'Assigned',
  case_admin: 'Case admin',
});

export function assignmentRoleLabel(role: string | null | undefined): string {
  if (!role) return '';
  return Object.hasOwn(ASSIGNMENT_ROLE_LABELS, role) ? ASSIGNMENT_ROLE_LABELS[role]! : role;
}

// ---- Readers ----

export { CASES_LIST_LIMIT, readCaseList } from './caseList';

function filled(value: unknown): string | null {
  return typeof value === 'string' && value !== '' ? value : null;
}

/** The caption a case record shows; the claimant stands in when the caption is missing. */
export function caseRecordCaption(record: CaseRecord | null | undefined): string {
  return formatCaption(filled(record?.case_caption) ?? filled(record?.claim?.claimant_name));
}

/** The caption a case in a list shows; the claimant stands in when the caption is missing. */
export function caseSummaryCaption(summary: CaseSummary | null | undefined): string {
  return formatCaption(filled(summary?.case_caption) ?? filled(summary?.claimant_name));
}

/** The claimant's employer: the case's own fields first, then the claim's. */
export function caseEmployer(record: CaseRecord | null | undefined): string | null {
  const claim = isRecord(record?.claim) ? (record.claim as CaseClaim) : null;
  return (
    filled(record?.plaintiff_employer) ??
    filled(record?.employer) ??
    filled(claim?.plaintiff_employer) ??
    filled(claim?.employer)
  );
}

const DEFENSE_ROLES = new Set(['defendant', 'third_party_defendant']);

/** "Firm A", "Firm A +2 more", else the case's `defense_firm`, else null. */
export function defenseCounselLabel(record: CaseRecord | null | undefined): string | null {
  const counsel = Array.isArray(record?.current_counsel) ? record.current_counsel : [];
  const firms: string[] = [];
  for (const entry of counsel) {
    if (!isRecord(entry) || !DEFENSE_ROLES.has(entry.role as string)) continue;
    const firm = filled(entry.counsel_firm_name);
    if (firm && !firms.includes(firm)) firms.push(firm);
  }
  if (firms.length === 0) return filled(record?.defense_firm);
  if (firms.length === 1) return firms[0]!;
  return `${firms[0]} +${firms.length - 1} more`;
}

function dateValue(value: unknown): number | null {
  if (typeof value !== 'string' || value === '') return null;
  const time = Date.parse(value);
  return Number.isNaN(time) ? null : time;
}

/** The later of the last analysis and the briefing time, as given; null when neither parses. */
export function latestIntelligenceAt(record: CaseRecord | null | undefined): string | null {
  const intelligence = isRecord(record?.document_intelligence) ? record.document_intelligence : null;
  const briefing = isRecord(record?.case_briefing) ? record.case_briefing : null;
  const analyzedAt = filled(intelligence?.last_analyzed_at) ?? filled(intelligence?.updated_at);
  const candidates = [analyzedAt, briefing?.generated_at]
    .map((text) => ({ text, time: dateValue(text) }))
    .filter((c): c is { text: string; time: number } => c.time !== null);
  if (candidates.length === 0) return null;
  return candidates.reduce((a, b) => (b.time > a.time ? b : a)).text;
}

/** A note promoted from an assistant answer names its conversation and message, both UUID v4. */
export function hasPromotionSource(note: CaseNote | null | undefined): boolean {
  const { source_conversation_id: conversation, source_message_id: message } = note ?? {};
  return isUuidV4(conversation) && isUuidV4(message);
}
