// The figures of a case's file ingestion: what the backend received and what became of it,
// read from the integrity counts and, where it has them, the breakdown.
import { asRecord } from '../../lib/records';
import type {
  BulkRetryResult,
  CaseFailures,
  CaseIntegrity,
  FailureItem,
  IntegrityBreakdown,
} from '../pipeline';

export const DEFAULT_RETRY_LIMIT = 5;
export const INGESTION_POLL_MS = 15_000;
/** Polls in a row before the panel stops and says so: ten minutes. */
export const INGESTION_POLL_LIMIT = 40;
export const SKIPPED_SHOWN = 50;

const count = (value: unknown): number => {
  const n = Number(value);
  return typeof value !== 'boolean' && value !== null && Number.isFinite(n) ? n : 0;
};

export const retryLimitOf = (item: FailureItem): number => count(item.retry_limit) || DEFAULT_RETRY_LIMIT;

export function isRetryEligible(item: FailureItem): boolean {
  return item.retryable !== false && count(item.retry_count) < retryLimitOf(item);
}

/** The counts when `received` is a number; anything else counts as no answer. */
export function readIntegrity(answer: unknown): CaseIntegrity | null {
  const fields = asRecord(answer);
  return fields && typeof fields.received === 'number' ? (fields as CaseIntegrity) : null;
}

export interface FailureLists {
  failures: FailureItem[];
  skips: FailureItem[];
  junk: FailureItem[];
  dismissed: FailureItem[];
}

export function readFailureLists(answer: CaseFailures | null | undefined): FailureLists {
  const list = (value: unknown) =>
    Array.isArray(value) ? value.filter((item): item is FailureItem => asRecord(item) !== null) : [];
  return {
    failures: list(answer?.failures),
    skips: list(answer?.skips),
    junk: list(answer?.junk),
    dismissed: list(answer?.dismissed),
  };
}

export interface IngestionFigures {
  received: number;
  /** "text extracted" from the breakdown, else "ingestion complete" from the counts. */
  doneLabel: 'text extracted' | 'ingestion complete';
  done: number;
  processing: number;
  unaccounted: number;
  fileFailures: number;
  junk: number;
  skipped: number;
  dismissed: number;
  nonText: { total: number; photographs: number; media: number } | null;
  noText: number;
  intelligenceFailures: number;
  needsReview: boolean;
}

export function ingestionFigures(
  integrity: CaseIntegrity,
  breakdown: IntegrityBreakdown | null,
  dismissedListLength = 0,
): IngestionFigures {
  const files = asRecord(breakdown?.file_ingestion);
  const nonText = asRecord(breakdown?.non_text);
  const fileFailures = count(files ? files.failed : integrity.failed);
  const junk = count(integrity.junk);
  const dismissed =
    integrity.dismissed === null || integrity.dismissed === undefined
      ? dismissedListLength
      : count(integrity.dismissed);
  const intelligenceFailures = count(asRecord(breakdown?.intelligence)?.failed);
  return {
    received: count(integrity.received),
    doneLabel: files ? 'text extracted' : 'ingestion complete',
    done: count(files ? files.text_extracted : integrity.processed),
    processing: count(files ? files.processing : integrity.processing),
    unaccounted: count(files ? files.unaccounted : integrity.unaccounted),
    fileFailures,
    junk,
    skipped: count(integrity.skipped),
    dismissed,
    nonText: nonText
      ? { total: count(nonText.total), photographs: count(nonText.photographs), media: count(nonText.media) }
      : null,
    noText: count(breakdown?.no_text_found) + count(breakdown?.blank) + count(breakdown?.no_text_recoverable),
    intelligenceFailures,
    needsReview: fileFailures > 0 || intelligenceFailures > 0 || junk > 0 || dismissed > 0,
  };
}

const plural = (n: number, one: string, many: string) => (n === 1 ? one : many);

export interface StripPart {
  text: string;
  title?: string;
}

/** The parts of the one-line strip after "File ingestion", each but the first led by "· ". */
export function stripParts(figures: IngestionFigures): StripPart[] {
  const parts: StripPart[] = [
    { text: `${figures.received} received` },
    { text: `· ${figures.done} ${figures.doneLabel}` },
  ];
  const when = (n: number, text: string, title?: string) => {
    if (n > 0) parts.push(title ? { text, title } : { text });
  };
  when(figures.processing, `· ${figures.processing} processing`);
  when(figures.unaccounted, `· ${figures.unaccounted} unaccounted`);
  when(
    figures.fileFailures,
    `· ${figures.fileFailures} file ${plural(figures.fileFailures, 'failure', 'failures')}`,
  );
  when(figures.junk, `· ${figures.junk} junk — decide`);
  const nonText = figures.nonText;
  if (nonText) {
    when(
      nonText.total,
      `· ${nonText.total} non-text photographs & media`,
      `${nonText.photographs} photographs · ${nonText.media} media (video/audio) — classified as non-text material, filed under Media & Exhibits`,
    );
    when(figures.noText, `· ${figures.noText} no text found`);
  } else when(figures.skipped, `· ${figures.skipped} skipped`);
  when(
    figures.dismissed,
    `· ${figures.dismissed} dismissed ${plural(figures.dismissed, 'record', 'records')} (history)`,
  );
  return parts;
}

/** A bulk retry is over when nothing is left to retry, by the breakdown or else by the counts. */
export function bulkRetryOver(
  integrity: CaseIntegrity | null,
  breakdown: IntegrityBreakdown | null,
): boolean {
  const recovery = asRecord(breakdown?.recovery);
  if (recovery) return count(recovery.retryable) === 0;
  return count(integrity?.failed) === 0;
}

export function retryHeader(eligible: number, atLimit: number): string {
  const head =
    eligible > 0
      ? `${eligible} eligible for retry through the durable pipeline`
      : 'No failures remain eligible for another retry';
  return atLimit > 0 ? `${head} · ${atLimit} reached the retry limit and need a decision` : head;
}

export function priorRetries(item: FailureItem, always = false): string {
  const n = count(item.retry_count);
  if (n <= 0) return '';
  return ` · ${n} prior ${always ? 'retries' : plural(n, 'retry', 'retries')}`;
}

export const failureName = (item: FailureItem): string =>
  typeof item.filename === 'string' && item.filename !== '' ? item.filename : `Document #${item.document_id}`;

/** The toast after "Retry eligible", and whether a run now goes on in the background. */
export function bulkRetryOutcome(result: BulkRetryResult | null | undefined): {
  running: boolean;
  variant: 'success' | 'info';
  text: string;
} {
  const queued = count(result?.queued);
  if (queued === 0)
    return {
      running: false,
      variant: 'info',
      text: 'Nothing is retryable right now — the counts refresh shortly',
    };
  const text = result?.already_running
    ? `A bulk retry is already running — ${queued} documents still queued`
    : `${queued} failed ${plural(queued, 'document', 'documents')} queued for durable retry — counts update as it runs`;
  return { running: true, variant: 'success', text };
}
