import type { QueueItem } from './model';
import {
  isActionableFailure,
  nonTextOutcome,
  queueCounts,
  retryFeedback,
  stageChip,
  stagedCases,
} from './queue';

const failed = (error_message: string | null, fields: Partial<QueueItem> = {}): QueueItem => ({
  stage: 'failed',
  error_message,
  ...fields,
});

describe('nonTextOutcome and isActionableFailure', () => {
  it.each<[QueueItem, string | null, boolean]>([
    [failed('Classified as PHOTOGRAPH — nothing to read'), 'photograph', false],
    [failed('Media file: audio recording'), 'media', false],
    [failed('Not OCR-applicable (video)'), 'media', false],
    [failed('no_text_recoverable: the pages are blank'), 'no readable text', false],
    // Only a message that begins so is the blank-page answer.
    [failed('OCR said no_text_recoverable: blank'), null, true],
    [failed('text_extraction failed: OCR found no readable text'), null, true],
    [failed(null), null, true],
    // Not failed, so never a non-text outcome, whatever the message says.
    [{ stage: 'queued', error_message: 'photograph' }, null, false],
    // The backend's own word wins over the stage.
    [failed('photograph', { actionable_failure: true }), 'photograph', true],
    [failed('Timeout', { actionable_failure: false }), null, false],
    [{ stage: 'queued', is_legacy: true, actionable_failure: true }, null, true],
    [failed('Timeout', { actionable_failure: null }), null, true],
  ])('%j: outcome %j, actionable %j', (row, outcome, actionable) => {
    expect(nonTextOutcome(row)).toBe(outcome);
    expect(isActionableFailure(row)).toBe(actionable);
  });
});

describe('queueCounts', () => {
  const rows: QueueItem[] = [
    failed('Timeout'),
    failed('Timeout', { retryable: true }),
    failed('ConnectError'),
    failed('Retry limit', { actionable_failure: true, retryable: false, needs_decision: true }),
    failed('no_text_recoverable: blank'),
    { stage: 'staged', case_id: 4 },
    { stage: 'queued', is_legacy: true },
  ];

  it('takes the portfolio totals from the statistics and the rest as additional', () => {
    expect(queueCounts(rows, { retryable_failures: 7, decision_failures: 2 })).toEqual({
      legacy: 1,
      staged: 1,
      retryable: 7,
      decision: 2,
      additional: 5,
    });
  });

  it.each([
    ['absent', {}, 3, 1],
    ['not numbers', { retryable_failures: 'many', decision_failures: undefined }, 3, 1],
    ['numeric text', { retryable_failures: '4', decision_failures: '1' }, 4, 1],
  ])('falls back to the list’s own counts when the statistics are %s', (_, stats, retryable, decision) => {
    const counts = queueCounts(rows, stats as never);
    expect([counts.retryable, counts.decision]).toEqual([retryable, decision]);
  });

  it('reads a null total as 0 and never reports fewer than no additional failures', () => {
    expect(queueCounts(rows, { retryable_failures: null, decision_failures: null })).toMatchObject({
      retryable: 0,
      decision: 0,
      additional: 0,
    });
    expect(queueCounts([], null)).toEqual({ legacy: 0, staged: 0, retryable: 0, decision: 0, additional: 0 });
  });
});

it('processes each case of the staged rows once, in order of first appearance', () => {
  const rows: QueueItem[] = [
    { stage: 'staged', case_id: 4 },
    { stage: 'failed', case_id: 7 },
    { stage: 'staged', case_id: 9 },
    { stage: 'staged', case_id: 4 },
    { stage: 'staged', case_id: null },
  ];
  expect(stagedCases(rows)).toEqual([4, 9]);
});

describe('stageChip', () => {
  it.each<[QueueItem, string, string]>([
    [{ stage: 'failed', is_legacy: true }, 'legacy — no worker', 'amber'],
    [failed('Photograph'), 'photograph', 'neutral'],
    [failed('boom'), 'failed', 'red'],
    [{ stage: 'queued', actionable_failure: true }, 'failed', 'red'],
    [{ stage: 'text_extraction' }, 'text extraction', 'accent'],
    [{ stage: 'staged' }, 'staged', 'accent'],
    [{ stage: 'triage' }, 'triage', 'accent'],
    [{ stage: 'queued' }, 'queued', 'neutral'],
    [{ stage: 'extraction' }, 'extraction', 'violet'],
    [{ stage: 'complete' }, 'complete', 'green'],
    [{ stage: 'grok_deep_triage' }, 'grok deep triage', 'neutral'],
  ])('%j reads %j in %s', (row, label, tone) => {
    expect(stageChip(row)).toMatchObject({ label, tone });
  });
});

describe('retryFeedback', () => {
  it.each([
    [
      { status: 'reprocessing', work: 'ocr_reindex', chunks_indexed: 12 },
      'ok',
      'Re-OCR + indexed (12 chunks) — now queryable',
    ],
    [{ status: 'reprocessing', work: 'ocr_reindex' }, 'ok', 'Re-OCR + indexed (0 chunks) — now queryable'],
    [{ status: 'reprocessing' }, 'ok', 'Intelligence re-extraction started — row updates on next refresh'],
    [{ status: 'not_implemented' }, 'warn', 'Retry not available — re-upload the source file.'],
    [{ status: 'not_implemented', detail: 'Upload the original.' }, 'warn', 'Upload the original.'],
    [
      { status: 'needs_decision' },
      'warn',
      'Retry limit reached — dismiss this item or upload a new source file.',
    ],
    [{ status: 'dismissed', detail: 'Document was dismissed' }, 'warn', 'Document was dismissed'],
    [{ status: 'failed' }, 'err', 'Retry failed (error)'],
    [{ status: 'failed', reason: 'damaged' }, 'err', 'Retry failed (damaged)'],
    // The detail is humanised like any error text.
    [
      { status: 'failed', detail: 'upstream answered 503' },
      'err',
      'The service is temporarily unavailable. Try again shortly.',
    ],
  ])('%j gives %s "%s"', (result, kind, text) => {
    expect(retryFeedback(result)).toEqual({ kind, text });
  });

  it.each([[{ status: 'queued' }], [{}], [null]])('leaves the row as it was for %j', (result) => {
    expect(retryFeedback(result)).toBeNull();
  });
});
