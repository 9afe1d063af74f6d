// Case folders handed over by client organisations: the records, the labels the panel and the
// staff review show, and what a chosen folder becomes in the draft's manifest.
import type { PanelTone } from './components/parts';

export type SubmissionStatus = 'draft' | 'submitted' | 'approved' | 'rejected';

export interface SubmissionFile {
  name: string;
  size: number;
  content_type: string | null;
  flags?: string[] | null;
  r2_key?: string | null;
}

export interface CostEstimate {
  cost_usd_low?: number | null;
  cost_usd_high?: number | null;
  duration_minutes?: [number, number] | null;
  disclaimer?: string | null;
}

export interface CaseSubmission {
  id: number;
  case_caption: string | null;
  manifest?: SubmissionFile[] | null;
  file_count?: number | null;
  total_bytes?: number | null;
  cost_estimate?: CostEstimate | null;
  status: SubmissionStatus | string;
  reject_reason?: string | null;
  created_at?: string | null;
  submitted_at?: string | null;
  org_name?: string | null;
  submitted_by_email?: string | null;
  case_id?: number | null;
}

export type ManifestEntry = Pick<SubmissionFile, 'name' | 'size' | 'content_type'>;

export const SUBMISSION_FLAG_LABELS: Readonly<Record<string, string>> = Object.freeze({
  empty: 'empty file',
  oversized: 'over 200 MB',
  unsupported_type: 'unsupported type',
  media_no_extraction: 'media — stored, not analyzed',
  duplicate_name: 'duplicate name',
});

/** A flag's label; one this client does not know is shown as it comes. */
export function submissionFlagLabel(flag: string): string {
  return Object.hasOwn(SUBMISSION_FLAG_LABELS, flag) ? SUBMISSION_FLAG_LABELS[flag]! : flag;
}

export function submissionFlagsText(flags: readonly string[]): string {
  return flags.map(submissionFlagLabel).join(', ');
}

const STATUS_LABELS: Readonly<Record<SubmissionStatus, { label: string; tone: PanelTone }>> = Object.freeze({
  draft: { label: 'Draft', tone: 'neutral' },
  submitted: { label: 'Awaiting review', tone: 'amber' },
  approved: { label: 'Approved — processing', tone: 'green' },
  rejected: { label: 'Returned', tone: 'red' },
});

/** The status as the client sees it, with its tone; another status shows as it comes, muted. */
export function submissionStatusLabel(status: string): { label: string; tone: PanelTone } {
  return Object.hasOwn(STATUS_LABELS, status)
    ? STATUS_LABELS[status as SubmissionStatus]
    : { label: status, tone: 'neutral' };
}

/** The manifest entries the server flagged. */
export function flaggedFiles(manifest: readonly SubmissionFile[] | null | undefined): SubmissionFile[] {
  return (Array.isArray(manifest) ? manifest : []).filter(
    (f) => Array.isArray(f.flags) && f.flags.length > 0,
  );
}

/** The draft's manifest: each file's own name, size and type; no folder path is sent. */
export function manifestOf(files: readonly Pick<File, 'name' | 'size' | 'type'>[]): ManifestEntry[] {
  return files.map((f) => ({ name: f.name, size: f.size, content_type: f.type || null }));
}

/** An empty caption is sent as none; anything else (spaces too) as it was typed. */
export const captionOf = (text: string): string | null => (text === '' ? null : text);

/** "en-US" month, day and year of a timestamp, or null when it is unreadable. */
export function submissionCreatedText(value: string | null | undefined): string | null {
  if (!value) return null;
  const date = new Date(value);
  if (Number.isNaN(date.getTime())) return null;
  return date.toLocaleDateString('en-US', { month: 'short', day: 'numeric', year: 'numeric' });
}
