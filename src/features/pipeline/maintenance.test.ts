import {
  cleanupCounts,
  cleanupFeedback,
  cleanupItems,
  cleanupSentence,
  decisionSentence,
  nothingToClear,
  plainText,
  recoverableSentence,
  recoveryConfirmLabel,
  recoveryCounts,
  recoveryFeedback,
  type Segment,
} from './maintenance';

const bold = (segments: Segment[]) => segments.flatMap((s) => (typeof s === 'string' ? [] : [s.strong]));

describe('document recovery texts', () => {
  it.each([
    [3, 0, 2, '3 documents across 2 cases can still be recovered — 3 produced no readable text.'],
    [0, 4, 2, '4 documents across 2 cases can still be recovered — 4 failed outright.'],
    [
      2,
      1,
      1,
      '3 documents across 1 case can still be recovered — 2 produced no readable text, and 1 failed outright.',
    ],
    [0, 1, 1, '1 document across 1 case can still be recovered — 1 failed outright.'],
    [
      1200,
      34,
      12,
      '1,234 documents across 12 cases can still be recovered — 1,200 produced no readable text, and 34 failed outright.',
    ],
  ])('%i empty and %i failures over %i cases', (empty, failures, cases, text) => {
    const counts = recoveryCounts({ totals: { empty_ocr_candidates: empty, failures, cases } });
    const sentence = recoverableSentence(counts);
    expect(plainText(sentence)).toBe(text);
    expect(bold(sentence)).toEqual([(empty + failures).toLocaleString('en-US'), String(cases)]);
  });

  it.each([
    [
      1,
      '1 document reached the five-attempt limit and now needs an operator decision. They will not be retried again automatically.',
    ],
    [
      2,
      '2 documents reached the five-attempt limit and now need an operator decision. They will not be retried again automatically.',
    ],
  ])('%i decisions', (decision, text) => {
    expect(plainText(decisionSentence(decision))).toBe(text);
  });

  it('reads missing or malformed counts as 0 and labels the affected cases', () => {
    const counts = recoveryCounts({
      totals: { empty_ocr_candidates: 'x' as never, failures: null as never, needs_decision: 2 },
      cases: [
        { case_id: 4, case_caption: 'Ruiz v. Atlas', needs_decision: 2 },
        { case_id: 9, case_caption: null, needs_decision: 0 },
        { case_caption: 'no id' } as never,
      ],
    });
    expect(counts).toMatchObject({ empty: 0, failures: 0, recoverable: 0, decision: 2, cases: 0 });
    expect(counts.affected).toEqual([
      { caseId: 4, label: 'Ruiz v. Atlas · 2 decide' },
      { caseId: 9, label: 'Case 9' },
    ]);
    expect(recoveryCounts({}).affected).toEqual([]);
  });

  it.each([
    [1, 'Confirm — recover 1 document'],
    [2500, 'Confirm — recover 2,500 documents'],
  ])('arms with the count %i', (count, label) => {
    expect(recoveryConfirmLabel(count)).toBe(label);
  });

  it.each([
    [{ error: 'Error: Boom' }, 'err', 'Could not start recovery: Error: Boom'],
    [
      { cases: 3 },
      'ok',
      'Recovery started across 3 cases, one at a time. It continues in the background — you can leave this page.',
    ],
    [
      { cases: 1, already_running: false },
      'ok',
      'Recovery started across 1 case, one at a time. It continues in the background — you can leave this page.',
    ],
    [{ cases: 0 }, 'ok', 'Nothing was outstanding — every document is already processed.'],
    [{}, 'ok', 'Nothing was outstanding — every document is already processed.'],
    [
      { cases: 3, already_running: true },
      'ok',
      'A recovery run is already in progress across 3 cases. Counts update as it works.',
    ],
    // A run in progress is never reported as nothing outstanding, whatever its count.
    [
      { cases: 0, already_running: true },
      'ok',
      'A recovery run is already in progress. Counts update as it works.',
    ],
    [{ already_running: true }, 'ok', 'A recovery run is already in progress. Counts update as it works.'],
  ])('reports the start %j', (outcome, kind, text) => {
    expect(recoveryFeedback(outcome)).toEqual({ kind, text });
  });
});

describe('classification clean-up texts', () => {
  it('says what can be cleared, item by item', () => {
    const counts = cleanupCounts({
      reclassify: 3,
      poor_ocr_clear_now: 1,
      poor_ocr_pending_reclassify: 2,
      review_queue: 12,
    });
    expect(counts.clearable).toBe(4);
    expect(plainText(cleanupSentence(counts))).toBe(
      '12 completed documents need classification review. 4 of them can be cleared without you.',
    );
    expect(cleanupItems(counts)).toEqual([
      {
        text: '• 3 will have their document type worked out again. These were sorted before we could read them, so the answer was a guess from the filename. We can read them now.',
        muted: false,
      },
      {
        text: '• 1 are marked "bad scan" but now have clean, readable text. That mark is out of date and will be removed.',
        muted: false,
      },
      {
        text: "• A further 2 are marked \"bad scan\" and have text, but we're not yet confident what they are. They'll clear too if the re-sort above works out — we won't promise it until it does.",
        muted: true,
      },
    ]);
  });

  it('says "needs" of one document and lists nothing with nothing to list', () => {
    const counts = cleanupCounts({ reclassify: 1, review_queue: 1 });
    expect(plainText(cleanupSentence(counts))).toBe(
      '1 completed document needs classification review. 1 of them can be cleared without you.',
    );
    expect(cleanupItems(counts)).toHaveLength(1);
  });

  it('clears nothing while only pending re-sorts wait', () => {
    const counts = cleanupCounts({ poor_ocr_pending_reclassify: 5, review_queue: 1 });
    expect(counts.clearable).toBe(0);
    expect(nothingToClear(counts.queue)).toBe(
      'Nothing here can be cleared automatically. The 1 document still waiting need a person to look at them.',
    );
    expect(nothingToClear(2300)).toContain('The 2,300 documents still waiting');
  });

  it.each([
    [
      { error: 'The service is temporarily unavailable. Try again shortly.' },
      'err',
      'Could not start the cleanup: The service is temporarily unavailable. Try again shortly.',
    ],
    [
      { queued: 1 },
      'ok',
      'Cleanup started on 1 document. It continues in the background — you can leave this page.',
    ],
    [
      { queued: 1500, already_running: false },
      'ok',
      'Cleanup started on 1,500 documents. It continues in the background — you can leave this page.',
    ],
    [
      { queued: 4, already_running: true },
      'ok',
      'A cleanup is already running. The counts update as it works.',
    ],
    [
      { queued: 0, already_running: true },
      'ok',
      'A cleanup is already running. The counts update as it works.',
    ],
    [
      { queued: 0 },
      'ok',
      'Nothing needed clearing — the queue is already as clean as it can get automatically.',
    ],
  ])('reports the start %j', (outcome, kind, text) => {
    expect(cleanupFeedback(outcome)).toEqual({ kind, text });
  });
});
