// How one document's processing trace reads: the stages in order with a mark for each, the
// queryability and enrichment lines, and the times of day it was queued, started and done.
import type { DocumentTrace } from './model';

export const TRACE_STEPS = Object.freeze([
  Object.freeze({ key: 'queued', label: 'Queued' }),
  Object.freeze({ key: 'downloading', label: 'Download' }),
  Object.freeze({ key: 'text_extraction', label: 'OCR' }),
  Object.freeze({ key: 'grok_triage', label: 'Triage' }),
  Object.freeze({ key: 'claude_extraction', label: 'Extract' }),
  Object.freeze({ key: 'complete', label: 'Complete' }),
] as const);

export type TraceTone = 'green' | 'amber' | 'red' | 'accent' | 'secondary' | 'muted' | 'neutral';

type StateTexts = Readonly<Record<string, Readonly<{ text: string; tone: TraceTone }>>>;

export const INDEXING_STATE_TEXTS: StateTexts = Object.freeze({
  queryable: { text: 'Queryable — chat & search available', tone: 'green' },
  not_indexed: { text: 'Not indexed yet — not queryable', tone: 'amber' },
  no_text: { text: 'No text — not queryable', tone: 'secondary' },
  supersession_pending: { text: 'Updated version awaiting activation — not queryable', tone: 'amber' },
  supersession_refused: { text: 'Updated version refused — not queryable', tone: 'red' },
});

export const INTELLIGENCE_STATE_TEXTS: StateTexts = Object.freeze({
  complete: { text: 'Fully enriched', tone: 'green' },
  pending: { text: 'Enrichment pending (optional)', tone: 'secondary' },
  failed: { text: 'Enrichment failed (optional)', tone: 'amber' },
  not_applicable: { text: 'Enrichment not applicable', tone: 'muted' },
});

const STATUS_TONES: Readonly<Record<string, TraceTone>> = Object.freeze({
  complete: 'green',
  failed: 'red',
  processing: 'accent',
});

/** The tone of the status chip; every status without one of its own is neutral. */
export function traceStatusTone(status: unknown): TraceTone {
  return (
    (typeof status === 'string' && Object.hasOwn(STATUS_TONES, status) && STATUS_TONES[status]) || 'neutral'
  );
}

/** The text of a state in one of the two tables; null for a status outside it. */
export function stateText(table: StateTexts, status: unknown) {
  return typeof status === 'string' && Object.hasOwn(table, status) ? table[status]! : null;
}

/** Polling ends once the trace has reached one of these. */
export function isFinalTrace(trace: DocumentTrace | null): boolean {
  return trace?.status === 'complete' || trace?.status === 'failed';
}

export type StepMark = 'failed' | 'done' | 'active' | 'idle';

/** The mark of every step: failed there, done, in progress, or not reached. */
export function traceStepMarks(trace: DocumentTrace | null): StepMark[] {
  const status = trace?.status;
  const at = TRACE_STEPS.findIndex((step) => step.key === trace?.stage);
  return TRACE_STEPS.map((_step, index) => {
    const here = at >= 0 && index === at;
    if (status === 'failed' && here) return 'failed';
    if (status === 'complete' || (at >= 0 && at > index)) return 'done';
    if (status !== 'failed' && here) return 'active';
    return 'idle';
  });
}

/** The red box of a failed trace: its reason, and how often it was retried. */
export function traceFailureText(trace: DocumentTrace): string {
  const reason = typeof trace.error === 'string' && trace.error ? trace.error : 'Processing failed.';
  const retries = typeof trace.retry_count === 'number' ? trace.retry_count : 0;
  if (retries <= 0) return reason;
  return `${reason} · ${retries} ${retries === 1 ? 'retry' : 'retries'}`;
}

export function chunkCountText(count: unknown): string | null {
  if (typeof count !== 'number' || !Number.isFinite(count)) return null;
  return `${count} ${count === 1 ? 'chunk' : 'chunks'}`;
}

/** The time of day of a timestamp, in the page's time zone; null when missing or unreadable. */
export function formatTraceTime(timestamp: unknown): string | null {
  if (typeof timestamp !== 'string' || timestamp.trim() === '') return null;
  const at = new Date(timestamp);
  if (Number.isNaN(at.getTime())) return null;
  return at.toLocaleTimeString('en-US', { hour: '2-digit', minute: '2-digit', second: '2-digit' });
}

/** "queued …", "started …" and "done …", each only when its time can be read. */
export function traceTimesText(trace: DocumentTrace): string {
  const times = trace.timestamps;
  return (
    [
      ['queued', times?.created_at],
      ['started', times?.started_at],
      ['done', times?.completed_at],
    ] as const
  )
    .flatMap(([what, at]) => {
      const time = formatTraceTime(at);
      return time ? [`${what} ${time}`] : [];
    })
    .join(' · ');
}
