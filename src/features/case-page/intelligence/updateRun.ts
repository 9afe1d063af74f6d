// The rules of an intelligence update, apart from its timers: how a start answer becomes a run,
// and what each status poll of that run decides. Only the workflow's own status or a count the
// backend really reported ends a run; a baseline that could not be read never does.
import type { CasePipelineStatus } from '../../pipeline';

export const UPDATE_POLL_MS = 6_000;
export const UPDATE_MAX_POLLS = 60;

export interface IntelligenceRun {
  workflowId: string;
  pendingDocs: number;
  /** Extracted documents before the start; null when that could not be read. */
  baselineExtracted: number | null;
  /** Baseline plus pending, capped at the case's total; null without a baseline. */
  targetExtracted: number | null;
}

export interface Baseline {
  extracted: number;
  total: number;
}

const FAILED_WORKFLOW = new Set(['failed', 'terminated', 'canceled', 'timed_out']);

/** A workflow status that means the work ended without its result. */
export function isFailedWorkflow(status: unknown): status is string {
  return typeof status === 'string' && FAILED_WORKFLOW.has(status);
}

function count(value: unknown): number | null {
  return typeof value === 'number' && Number.isFinite(value) ? value : null;
}

/** The status and run a start answer gives; `baseline` is null when it could not be read. */
export function runFromStart(
  baseline: Baseline | null,
  start: unknown,
): { status: string; run: IntelligenceRun | null } {
  const answer = (start && typeof start === 'object' ? start : {}) as Record<string, unknown>;
  const pending = count(answer.retryable_pending_docs) ?? count(answer.pending_docs) ?? 0;
  const workflowId = typeof answer.workflow_id === 'string' ? answer.workflow_id.trim() : '';
  if (answer.status === 'blocked') return { status: 'blocked', run: null };
  if (answer.status === 'no_work' || pending === 0) return { status: 'no_work', run: null };
  if ((answer.status !== 'started' && answer.status !== 'already_running') || workflowId === '')
    return { status: 'error', run: null };
  const target =
    baseline === null
      ? null
      : baseline.total > 0
        ? Math.min(baseline.extracted + pending, baseline.total)
        : baseline.extracted + pending;
  return {
    status: `processing:${pending}`,
    run: {
      workflowId,
      pendingDocs: pending,
      baselineExtracted: baseline?.extracted ?? null,
      targetExtracted: target,
    },
  };
}

export type PollDecision =
  { end: false; status?: string } | { end: true; status: string; refetch: boolean; refreshNewSince: boolean };

export interface PollResult {
  decision: PollDecision;
  lastPending: number | null;
}

function unconfirmed(lastPending: number | null): string {
  return lastPending === null ? 'unconfirmed' : `unconfirmed:${lastPending}`;
}

/** Documents the run processed: against the baseline, else what of its own work is left. */
function processed(run: IntelligenceRun, extracted: number, remaining: number): number {
  if (run.baselineExtracted !== null) return Math.max(0, extracted - run.baselineExtracted);
  return Math.max(0, run.pendingDocs - remaining);
}

/**
 * What poll number `poll` (from 1) of `run` decides; `answer` is null when the status read
 * failed, and `lastPending` is the last pending count the backend reported.
 */
export function decidePoll(
  run: IntelligenceRun,
  poll: number,
  answer: CasePipelineStatus | null,
  lastPending: number | null,
): PollResult {
  const last = poll >= UPDATE_MAX_POLLS;
  if (answer === null)
    return {
      decision: last
        ? { end: true, status: unconfirmed(lastPending), refetch: false, refreshNewSince: false }
        : { end: false },
      lastPending,
    };
  const extracted = count(answer.extracted_docs) ?? 0;
  // The first of these counts that holds anything.
  const extractable =
    [answer.extractable_docs, answer.docs_with_text, answer.total_docs]
      .map(count)
      .find((n) => n !== null && n > 0) ?? 0;
  const pending = count(answer.pending_docs);
  const retryable = count(answer.retryable_pending_docs) ?? pending;
  const failed = count(answer.failed_pending_docs) ?? 0;
  const known = pending ?? lastPending;

  const done = (): PollResult => ({
    decision: {
      end: true,
      status: `done:${processed(run, extracted, (retryable ?? 0) + failed)}`,
      refetch: true,
      refreshNewSince: true,
    },
    lastPending: known,
  });
  const endAs = (status: string): PollResult => ({
    decision: { end: true, status, refetch: true, refreshNewSince: false },
    lastPending: known,
  });

  const workflow =
    answer.workflow_status && typeof answer.workflow_status === 'object' ? answer.workflow_status : null;
  if (workflow?.status === 'completed') return done();
  if (isFailedWorkflow(workflow?.status)) return endAs('blocked');

  const progress =
    extractable > 0
      ? `progress:${extracted}:${extractable}${pending === null ? '' : `:${pending}`}`
      : undefined;
  const carryOn = (): PollResult => ({ decision: { end: false, status: progress }, lastPending: known });

  if (workflow) return last ? endAs(unconfirmed(known)) : carryOn();
  if (retryable === 0) {
    const short = run.targetExtracted === null || extracted < run.targetExtracted;
    return failed > 0 && short ? endAs('blocked') : done();
  }
  if (run.targetExtracted !== null && extracted >= run.targetExtracted) return done();
  return last ? endAs(unconfirmed(known)) : carryOn();
}
