// The pipeline's shared vocabulary: the records its service client returns, the terminal
// statuses of intake runs, the error humaniser, byte-count formatting and cloud-folder
// references. Documents' operational states and counts are the documents feature's.
import type { CanonicalTruth } from '../documents';
import { NETWORK_FAILURE_TEXT, detailText } from '../../lib/api';

// ---- Records returned by the pipeline client ----

export type UploadStatus = 'processing' | 'staged' | 'skipped' | 'failed' | 'complete';

export interface UploadResult {
  status?: UploadStatus | string;
  document_id?: number;
  existing_document_id?: number;
  existing_filename?: string;
  duplicate_match?: string;
  overwrite_allowed?: boolean;
  detail?: string;
  error_message?: string;
  filename?: string;
  document_type?: string;
  ai_doc_class?: string;
  text_extracted?: boolean;
  requires_attention?: boolean;
  extraction_scheduled?: boolean;
  queue_position?: number;
}

export interface DocumentTrace {
  status?: string;
  stage?: string;
  filename?: string;
  error?: string | null;
  retry_count?: number;
  case_id?: number;
  document_type?: string | null;
  review_state?: { needs_review?: boolean; text_extracted?: boolean };
  timestamps?: { created_at?: string; started_at?: string; completed_at?: string };
  indexing?: { status?: string; chunk_count?: number };
  intelligence?: { status?: string };
  supersession?: { status?: string } | null;
  queryable?: boolean;
}

export type RetryStatus = 'reprocessing' | 'not_implemented' | 'needs_decision' | 'dismissed' | 'failed';

export interface RetryResult {
  ok?: boolean;
  status?: RetryStatus | string;
  work?: string;
  chunks_indexed?: number;
  detail?: string;
  reason?: string;
}

export interface BulkRetryResult {
  queued?: number;
  already_running?: boolean;
}

export interface ProcessStagedResult {
  processed?: number;
  failed?: number;
}

/** Answer of the case status call, read by the case page. */
export interface CasePipelineStatus {
  extracted_docs?: number;
  extractable_docs?: number;
  docs_with_text?: number;
  total_docs?: number;
  pending_docs?: number;
  retryable_pending_docs?: number;
  failed_pending_docs?: number;
  workflow_status?: { status?: string } | null;
  has_briefing?: boolean;
}

/** Answer of starting an intelligence update of a case. */
export interface IntelligenceRunStart {
  status?: 'blocked' | 'no_work' | 'started' | 'already_running' | string;
  workflow_id?: string | null;
  retryable_pending_docs?: number;
  pending_docs?: number;
}

export interface NewSinceBriefing {
  has_briefing?: boolean;
  count?: number;
  since?: string | null;
}

export interface IntakeManifest {
  file_count?: number;
  total_bytes?: number;
  supported_count?: number;
  unsupported?: unknown[];
  oversized?: unknown[];
  scope?: {
    complexity?: string;
    estimated_minutes_low?: number;
    estimated_minutes_high?: number;
    ocr_likely_docs?: number;
    complexity_factors?: string[];
    risk_flags?: { level?: string; message?: string }[];
  };
  by_type?: { category?: string; count?: number; bytes?: number }[];
  duplicate_candidates?: unknown[];
  estimate?: {
    extractable_docs?: number;
    internal_cost_usd?: number;
    client_price_usd?: number;
    margin_multiplier?: number;
    assumptions?: string[];
  };
}

export interface IntakeRun {
  workflow_id?: string;
  status?: string;
  note?: string;
}

/** The statuses after which a durable intake run no longer changes (both spellings of cancelled). */
export const TERMINAL_RUN_STATUSES: ReadonlySet<string> = new Set([
  'COMPLETED',
  'FAILED',
  'CANCELED',
  'CANCELLED',
  'TERMINATED',
  'TIMED_OUT',
  'CONTINUED_AS_NEW',
]);

export interface RecoveryPreview {
  totals?: { empty_ocr_candidates?: number; failures?: number; needs_decision?: number; cases?: number };
  cases?: { case_id?: number; case_caption?: string | null; needs_decision?: number }[];
}

export interface RecoveryRunResult {
  cases?: number;
  already_running?: boolean;
}

export interface CleanupPreview {
  reclassify?: number;
  poor_ocr_clear_now?: number;
  poor_ocr_pending_reclassify?: number;
  review_queue?: number;
}

export interface CaseIntegrity {
  received?: number;
  processed?: number;
  processing?: number;
  failed?: number;
  unaccounted?: number;
  junk?: number;
  dismissed?: number;
  skipped?: number;
  last_activity?: string | null;
}

export interface IntegrityBreakdown {
  non_text?: { total?: number; photographs?: number; media?: number };
  no_text_found?: number;
  blank?: number;
  no_text_recoverable?: number;
  file_ingestion?: { text_extracted?: number; failed?: number; processing?: number; unaccounted?: number };
  intelligence?: { failed?: number };
  recovery?: { retryable?: number };
}

export interface FailureItem {
  document_id?: number;
  filename?: string | null;
  kind?: string;
  reason?: string | null;
  detail?: string | null;
  retry_count?: number;
  retry_limit?: number;
  retryable?: boolean;
}

export interface CaseFailures {
  failures?: FailureItem[];
  skips?: FailureItem[];
  junk?: FailureItem[];
  dismissed?: FailureItem[];
}

// ---- The workbench's lists ----

/** One row of the processing queue. */
export interface QueueItem {
  queue_id?: number | null;
  document_id?: number | null;
  case_id?: number | null;
  filename?: string | null;
  document_type?: string | null;
  priority?: number | null;
  stage?: string | null;
  is_legacy?: boolean | null;
  retry_count?: number | null;
  retryable?: boolean | null;
  actionable_failure?: boolean | null;
  needs_decision?: boolean | null;
  error_message?: string | null;
}

/** The portfolio's processing statistics. */
export interface QueueStats {
  queued?: number | null;
  needs_review?: number | null;
  active?: number | null;
  in_flight?: number | null;
  pending_runnable?: number | null;
  failed_attention?: number | null;
  completed_7d?: number | null;
  worker_available?: boolean | null;
  by_stage?: Record<string, number | null> | null;
  canonical_truth?: CanonicalTruth | null;
  retryable_failures?: number | null;
  decision_failures?: number | null;
}

/** A completed document waiting for its type to be confirmed. */
export interface OcrReviewItem {
  document_id: number;
  case_id?: number | null;
  document_type?: string | null;
  ai_doc_class?: string | null;
  /** A type a person confirmed, kept beside the classified one. */
  confirmed_document_type?: string | null;
  operational_state?: string | null;
  extraction_summary?: string | null;
  ocr_confidence?: number | null;
  classification_confidence?: number | null;
  classification_method?: string | null;
  classification_alternatives?: { document_type: string; confidence: number }[] | null;
}

export type StagingStatus = 'pending' | 'approved' | 'rejected';

/** A file held for a decision before processing. */
export interface IntakeHold {
  intake_id: number;
  filename?: string | null;
  staging_status?: StagingStatus | string | null;
  confidence?: number | null;
  created_at?: string | null;
}

/** The holds still waiting for a decision: the workbench tab's badge. */
export const pendingHolds = (holds: readonly IntakeHold[] | null | undefined) =>
  (holds ?? []).filter((h) => h.staging_status === 'pending').length;

// ---- Error humaniser ----

export interface HumanizedError {
  summary: string;
  detail: string | null;
}

// Order matters: the first match wins (a time-out that also names 503 reads as a time-out).
const ERROR_PATTERNS: readonly (readonly [RegExp, string])[] = [
  [
    /claude_api_error/i,
    'The AI extraction service rejected this request. Try again, or re-upload the source file.',
  ],
  [
    /\b(timeout|timed out|ReadError|ConnectError|ConnectionError)\b/i,
    'The request timed out before the service responded. Try again in a moment.',
  ],
  [
    /\bintelligence_failed\b/i,
    'Intelligence processing failed for this document. Try again, or re-upload the source file.',
  ],
  [
    /\bocr|text_extraction|no.?text\b/i,
    'Text could not be extracted from this document. Re-upload a clearer copy of the source file.',
  ],
  [/\b(409|conflict)\b/i, 'This item changed since the page loaded. Refresh and try again.'],
  [/\b(401|403|unauthorized|forbidden|permission)\b/i, 'You do not have permission to perform this action.'],
  [/\b(404|not found)\b/i, 'This item could no longer be found — it may have already been processed.'],
  [/\b(500|internal server error)\b/i, 'The server encountered an internal error. Try again in a moment.'],
  [/\b(502|bad gateway)\b/i, 'The server is temporarily unreachable. Try again in a moment.'],
  [/\b(503|service unavailable)\b/i, 'The service is temporarily unavailable. Try again shortly.'],
  [/\b504\b/i, 'The request timed out waiting for the server. Try again in a moment.'],
  // Chromium says "Failed to fetch" when a request gets no answer; WebKit says "Load failed".
  [/\b(network|failed to fetch|load failed)\b/i, NETWORK_FAILURE_TEXT],
];

const PLAIN_LIMIT = 140;
const NOT_PLAIN = /[{}]|Error\(|\(['"]/;

function rawText(raw: unknown): string {
  if (raw === null || raw === undefined) return '';
  if (raw instanceof Error) return raw.message;
  // An object reads as its JSON text, like an answer's `detail`; any other value as String gives it.
  if (typeof raw === 'object') return detailText(raw) ?? '';
  return String(raw);
}

/** One plain sentence for a raw error text, with the raw text kept for "Technical details". */
export function humanizeError(raw: unknown): HumanizedError {
  const text = rawText(raw).trim();
  if (!text) return { summary: 'Something went wrong. Please try again.', detail: null };
  for (const [pattern, summary] of ERROR_PATTERNS) {
    if (pattern.test(text)) return { summary, detail: text };
  }
  if (text.length <= PLAIN_LIMIT && !NOT_PLAIN.test(text)) return { summary: text, detail: null };
  return { summary: 'The action could not be completed. See technical details below.', detail: text };
}

// ---- Byte counts ----

const KB = 1024;
const MB = KB * 1024;
const GB = MB * 1024;

const BYTE_UNITS = ['B', 'KB', 'MB', 'GB', 'TB'] as const;

/** "0 B", "1023 B", "1.5 KB", "10 KB", "1.0 MB": one decimal below 10 of a unit above bytes. */
export function formatBytes(bytes: unknown): string {
  if (typeof bytes !== 'number' || !(bytes > 0)) return '0 B';
  let value = bytes;
  let unit = 0;
  while (value >= 1024 && unit < BYTE_UNITS.length - 1) {
    value /= 1024;
    unit += 1;
  }
  const text = unit > 0 && value < 10 ? value.toFixed(1) : String(Math.round(value));
  return `${text} ${BYTE_UNITS[unit]}`;
}

/** "1.5 GB", "2.0 MB", else whole kilobytes with at least "1 KB"; "—" when not a number. */
export function formatFileSize(bytes: unknown): string {
  if (typeof bytes !== 'number' || !Number.isFinite(bytes)) return '—';
  if (bytes >= GB) return `${(bytes / GB).toFixed(1)} GB`;
  if (bytes >= MB) return `${(bytes / MB).toFixed(1)} MB`;
  return `${Math.max(1, Math.round(bytes / KB))} KB`;
}

// ---- Cloud-folder references ----

const FOLDER_PATH_ID = /\/folders\/([A-Za-z0-9_-]+)/;
const FOLDER_QUERY_ID = /[?&]id=([A-Za-z0-9_-]+)/;

/** The folder id of a sharing link (its folders segment, else its id parameter), else the trimmed text. */
export function parseFolderRef(input: unknown): string {
  const text = typeof input === 'string' ? input.trim() : '';
  return FOLDER_PATH_ID.exec(text)?.[1] ?? FOLDER_QUERY_ID.exec(text)?.[1] ?? text;
}
