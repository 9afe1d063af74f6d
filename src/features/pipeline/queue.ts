// How the processing queue reads its rows: what a failure is, which banners show with which
// counts, the stage chip of a row and the feedback a retry answer leaves on it.
import { humanizeError, type QueueItem, type QueueStats, type RetryResult } from './model';

export type NonTextOutcome = 'photograph' | 'media' | 'no readable text';

/** A failed row that is a finished answer about non-text material, not a failure to act on. */
export function nonTextOutcome(row: QueueItem): NonTextOutcome | null {
  if (row.stage !== 'failed' || !row.error_message) return null;
  const message = String(row.error_message).toLowerCase();
  if (message.includes('photograph')) return 'photograph';
  if (message.includes('media file') || message.includes('not ocr-applicable')) return 'media';
  if (message.startsWith('no_text_recoverable:')) return 'no readable text';
  return null;
}

export function isActionableFailure(row: QueueItem): boolean {
  if (row.actionable_failure === true) return true;
  if (row.actionable_failure === false) return false;
  return row.stage === 'failed' && nonTextOutcome(row) === null;
}

/** An actionable failure that may still be retried. */
export const isRetryableFailure = (row: QueueItem) => isActionableFailure(row) && row.retryable !== false;

export interface QueueCounts {
  legacy: number;
  staged: number;
  retryable: number;
  decision: number;
  /** Failures the portfolio totals hold beyond the listed rows. */
  additional: number;
}

/** A statistic when it converts to a finite number (null is 0), else the list's own count. */
function statOr(value: unknown, fallback: number): number {
  const n = Number(value);
  return Number.isFinite(n) ? n : fallback;
}

export function queueCounts(rows: readonly QueueItem[], stats: QueueStats | null | undefined): QueueCounts {
  const count = (test: (row: QueueItem) => boolean) => rows.filter(test).length;
  const retryableHere = count(isRetryableFailure);
  const decisionHere = count((row) => isActionableFailure(row) && row.retryable === false);
  const retryable = statOr(stats?.retryable_failures, retryableHere);
  const decision = statOr(stats?.decision_failures, decisionHere);
  return {
    legacy: count((row) => Boolean(row.is_legacy)),
    staged: count((row) => row.stage === 'staged'),
    retryable,
    decision,
    additional: Math.max(0, retryable + decision - retryableHere - decisionHere),
  };
}

/** The cases of the staged rows, once each, in order of first appearance. */
export function stagedCases(rows: readonly QueueItem[]): number[] {
  const cases: number[] = [];
  for (const row of rows) {
    const id = row.case_id;
    if (row.stage === 'staged' && typeof id === 'number' && !cases.includes(id)) cases.push(id);
  }
  return cases;
}

export type ChipTone = 'amber' | 'neutral' | 'red' | 'accent' | 'violet' | 'green';

export interface StageChip {
  label: string;
  tone: ChipTone;
  title?: string;
}

const STAGE_TONES: Readonly<Record<string, ChipTone>> = {
  staged: 'accent',
  text_extraction: 'accent',
  triage: 'accent',
  queued: 'neutral',
  extraction: 'violet',
  complete: 'green',
  failed: 'red',
};

export function stageChip(row: QueueItem): StageChip {
  if (row.is_legacy)
    return {
      label: 'legacy — no worker',
      tone: 'amber',
      title: 'Legacy queued row — no worker consumes this stage; it will not advance.',
    };
  const outcome = nonTextOutcome(row);
  if (outcome)
    return {
      label: outcome,
      tone: 'neutral',
      title: 'Classified as non-text material — a finished answer, not a processing failure.',
    };
  if (isActionableFailure(row)) return { label: 'failed', tone: 'red' };
  const stage = String(row.stage ?? '');
  return { label: stage.replace(/_/g, ' '), tone: STAGE_TONES[stage] ?? 'neutral' };
}

export type RowFeedbackKind = 'ok' | 'warn' | 'err';

export interface RowFeedback {
  kind: RowFeedbackKind;
  text: string;
}

const summaryOf = (text: unknown) => humanizeError(text).summary;

/** The feedback a retry (or a Process) answer leaves on its row; null leaves the row's as it was. */
export function retryFeedback(result: RetryResult | null | undefined): RowFeedback | null {
  const detail = result?.detail;
  switch (result?.status) {
    case 'reprocessing':
      return {
        kind: 'ok',
        text:
          result.work === 'ocr_reindex'
            ? `Re-OCR + indexed (${result.chunks_indexed ?? 0} chunks) — now queryable`
            : 'Intelligence re-extraction started — row updates on next refresh',
      };
    case 'not_implemented':
      return { kind: 'warn', text: summaryOf(detail || 'Retry not available — re-upload the source file.') };
    case 'needs_decision':
    case 'dismissed':
      return {
        kind: 'warn',
        text: summaryOf(detail || 'Retry limit reached — dismiss this item or upload a new source file.'),
      };
    case 'failed':
      return { kind: 'err', text: summaryOf(detail || `Retry failed (${result.reason || 'error'})`) };
    default:
      return null;
  }
}
