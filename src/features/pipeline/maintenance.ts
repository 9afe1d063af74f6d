// What the two portfolio maintenance panels say: the document recovery and the
// classification clean-up, each from its preview and from the answer of its start.
import { formatCount, plural } from '../../lib/format';
import { toCount } from '../documents';
import {
  type BulkRetryResult,
  type CleanupPreview,
  type RecoveryPreview,
  type RecoveryRunResult,
} from './model';

/** Running text with its counts set in bold. */
export type Segment = string | { strong: string };

export const plainText = (segments: readonly Segment[]) =>
  segments.map((s) => (typeof s === 'string' ? s : s.strong)).join('');

/** How a start ended: its answer, or the humanised error that kept it from starting. */
export type StartOutcome<T> = T | { error: string };

export interface Feedback {
  kind: 'ok' | 'err';
  text: string;
  detail?: string | null;
}

const isError = <T extends object>(outcome: StartOutcome<T>): outcome is { error: string } =>
  'error' in outcome;

// ---- Document recovery ----

export interface RecoveryCounts {
  empty: number;
  failures: number;
  decision: number;
  cases: number;
  recoverable: number;
  affected: { caseId: number; label: string }[];
}

export function recoveryCounts(preview: RecoveryPreview): RecoveryCounts {
  const totals = preview.totals ?? {};
  const empty = toCount(totals.empty_ocr_candidates);
  const failures = toCount(totals.failures);
  const list = Array.isArray(preview.cases) ? preview.cases : [];
  return {
    empty,
    failures,
    decision: toCount(totals.needs_decision),
    cases: toCount(totals.cases),
    recoverable: empty + failures,
    affected: list
      .filter((c) => typeof c?.case_id === 'number')
      .map((c) => {
        const decide = toCount(c.needs_decision);
        const label = c.case_caption || `Case ${c.case_id}`;
        return { caseId: c.case_id!, label: decide > 0 ? `${label} · ${decide} decide` : label };
      }),
  };
}

export function recoverableSentence({ empty, failures, recoverable, cases }: RecoveryCounts): Segment[] {
  const out: Segment[] = [
    { strong: formatCount(recoverable) },
    ` ${plural(recoverable, 'document')} across `,
    { strong: formatCount(cases) },
    ` ${plural(cases, 'case')} can still be recovered`,
  ];
  if (empty > 0) out.push(` — ${formatCount(empty)} produced no readable text`);
  if (empty > 0 && failures > 0) out.push(', and ');
  if (failures > 0) out.push(`${empty > 0 ? '' : ' — '}${formatCount(failures)} failed outright`);
  out.push('.');
  return out;
}

export function decisionSentence(decision: number): Segment[] {
  return [
    { strong: formatCount(decision) },
    ` ${plural(decision, 'document')} reached the five-attempt limit and now need${decision === 1 ? 's' : ''} an operator decision. They will not be retried again automatically.`,
  ];
}

export const recoveryConfirmLabel = (recoverable: number) =>
  `Confirm — recover ${formatCount(recoverable)} ${plural(recoverable, 'document')}`;

export function recoveryFeedback(outcome: StartOutcome<RecoveryRunResult>): Feedback {
  if (isError(outcome)) return { kind: 'err', text: `Could not start recovery: ${outcome.error}` };
  const cases = toCount(outcome.cases);
  // A run already going is in progress whatever count its answer carries.
  if (outcome.already_running === true)
    return {
      kind: 'ok',
      text:
        cases > 0
          ? `A recovery run is already in progress across ${formatCount(cases)} ${plural(cases, 'case')}. Counts update as it works.`
          : 'A recovery run is already in progress. Counts update as it works.',
    };
  if (cases > 0)
    return {
      kind: 'ok',
      text: `Recovery started across ${formatCount(cases)} ${plural(cases, 'case')}, one at a time. It continues in the background — you can leave this page.`,
    };
  return { kind: 'ok', text: 'Nothing was outstanding — every document is already processed.' };
}

// ---- Classification clean-up ----

export interface CleanupCounts {
  reclassify: number;
  clearNow: number;
  pending: number;
  queue: number;
  clearable: number;
}

export function cleanupCounts(preview: CleanupPreview): CleanupCounts {
  const reclassify = toCount(preview.reclassify);
  const clearNow = toCount(preview.poor_ocr_clear_now);
  return {
    reclassify,
    clearNow,
    pending: toCount(preview.poor_ocr_pending_reclassify),
    queue: toCount(preview.review_queue),
    clearable: reclassify + clearNow,
  };
}

export const nothingToClear = (queue: number) =>
  `Nothing here can be cleared automatically. The ${formatCount(queue)} ${plural(queue, 'document')} still waiting need a person to look at them.`;

export function cleanupSentence({ queue, clearable }: CleanupCounts): Segment[] {
  return [
    { strong: formatCount(queue) },
    ` completed ${plural(queue, 'document')} ${queue === 1 ? 'needs' : 'need'} classification review. `,
    { strong: formatCount(clearable) },
    ' of them can be cleared without you.',
  ];
}

export function cleanupItems({
  reclassify,
  clearNow,
  pending,
}: CleanupCounts): { text: string; muted: boolean }[] {
  const items: { text: string; muted: boolean }[] = [];
  if (reclassify > 0)
    items.push({
      text: `• ${formatCount(reclassify)} will have their document type worked out again. These were sorted before we could read them, so the answer was a guess from the filename. We can read them now.`,
      muted: false,
    });
  if (clearNow > 0)
    items.push({
      text: `• ${formatCount(clearNow)} are marked "bad scan" but now have clean, readable text. That mark is out of date and will be removed.`,
      muted: false,
    });
  if (pending > 0)
    items.push({
      text: `• A further ${formatCount(pending)} are marked "bad scan" and have text, but we're not yet confident what they are. They'll clear too if the re-sort above works out — we won't promise it until it does.`,
      muted: true,
    });
  return items;
}

export const cleanupConfirmLabel = (clearable: number) =>
  `Confirm — clean up ${formatCount(clearable)} ${plural(clearable, 'document')}`;

export function cleanupFeedback(outcome: StartOutcome<BulkRetryResult>): Feedback {
  if (isError(outcome)) return { kind: 'err', text: `Could not start the cleanup: ${outcome.error}` };
  if (outcome.already_running === true)
    return { kind: 'ok', text: 'A cleanup is already running. The counts update as it works.' };
  const queued = toCount(outcome.queued);
  if (queued > 0)
    return {
      kind: 'ok',
      text: `Cleanup started on ${formatCount(queued)} ${plural(queued, 'document')}. It continues in the background — you can leave this page.`,
    };
  return {
    kind: 'ok',
    text: 'Nothing needed clearing — the queue is already as clean as it can get automatically.',
  };
}
