import type { CaseIntegrity, IntegrityBreakdown } from '../pipeline';
import {
  bulkRetryOutcome,
  bulkRetryOver,
  ingestionFigures,
  isRetryEligible,
  readFailureLists,
  readIntegrity,
  retryHeader,
  stripParts,
} from './ingestion';

describe('isRetryEligible', () => {
  it.each([
    [{ retry_count: 4 }, true],
    [{ retry_count: 5 }, false],
    [{ retry_count: 5, retry_limit: 0 }, false],
    [{ retry_count: 5, retry_limit: 8 }, true],
    [{ retry_count: '2', retry_limit: '3' }, true],
    [{ retry_count: 0, retryable: false }, false],
    [{}, true],
  ])('%j → %s', (item, eligible) => expect(isRetryEligible(item as never)).toBe(eligible));
});

describe('readIntegrity and readFailureLists', () => {
  it('take counts only with a numeric "received", and lists only as lists of records', () => {
    expect(readIntegrity({ received: '4' })).toBeNull();
    expect(readIntegrity(null)).toBeNull();
    expect(readIntegrity({ received: 0 })).toEqual({ received: 0 });
    expect(readFailureLists({ failures: [{ document_id: 1 }, null, 'x'], junk: 'none' } as never)).toEqual({
      failures: [{ document_id: 1 }],
      skips: [],
      junk: [],
      dismissed: [],
    });
  });
});

const counts = (fields: Partial<CaseIntegrity> = {}): CaseIntegrity => ({
  received: 20,
  processed: 12,
  processing: 0,
  failed: 0,
  unaccounted: 0,
  junk: 0,
  dismissed: 0,
  skipped: 0,
  ...fields,
});
const strip = (integrity: CaseIntegrity, breakdown: IntegrityBreakdown | null = null) =>
  stripParts(ingestionFigures(integrity, breakdown)).map((p) => p.text);

describe('the strip', () => {
  it('tells the counts alone when there is no breakdown, each extra only when there is one', () => {
    expect(strip(counts())).toEqual(['20 received', '· 12 ingestion complete']);
    expect(
      strip(counts({ processing: 2, unaccounted: 1, failed: 1, junk: 3, skipped: 4, dismissed: 1 })),
    ).toEqual([
      '20 received',
      '· 12 ingestion complete',
      '· 2 processing',
      '· 1 unaccounted',
      '· 1 file failure',
      '· 3 junk — decide',
      '· 4 skipped',
      '· 1 dismissed record (history)',
    ]);
  });

  it('takes the file counts and the non-text material from the breakdown when it has them', () => {
    const breakdown: IntegrityBreakdown = {
      non_text: { total: 5, photographs: 4, media: 1 },
      no_text_found: 1,
      blank: 1,
      no_text_recoverable: 1,
      file_ingestion: { text_extracted: 14, failed: 2, processing: 1, unaccounted: 0 },
    };
    const figures = ingestionFigures(
      counts({ failed: 7, processing: 9, skipped: 4, dismissed: 2 }),
      breakdown,
    );
    expect(stripParts(figures)).toEqual([
      { text: '20 received' },
      { text: '· 14 text extracted' },
      { text: '· 1 processing' },
      { text: '· 2 file failures' },
      {
        text: '· 5 non-text photographs & media',
        title:
          '4 photographs · 1 media (video/audio) — classified as non-text material, filed under Media & Exhibits',
      },
      { text: '· 3 no text found' },
      { text: '· 2 dismissed records (history)' },
    ]);
  });

  it('shows no failure when the breakdown says none, whatever the counts say', () => {
    const figures = ingestionFigures(counts({ failed: 3 }), { file_ingestion: { failed: 0 } });
    expect(figures.fileFailures).toBe(0);
    expect(figures.needsReview).toBe(false);
  });

  it.each<[string, Partial<CaseIntegrity>, IntegrityBreakdown | null, number, boolean]>([
    ['nothing to review', {}, null, 0, false],
    ['a file failure', { failed: 1 }, null, 0, true],
    ['a failed extraction of intelligence', {}, { intelligence: { failed: 1 } }, 0, true],
    ['junk', { junk: 1 }, null, 0, true],
    ['dismissed records counted by the backend', { dismissed: 2 }, null, 0, true],
    [
      'dismissed records counted from the list when the backend has no count',
      { dismissed: undefined },
      null,
      1,
      true,
    ],
  ])('needs review with %s: %s', (_case, fields, breakdown, listed, review) => {
    expect(ingestionFigures(counts(fields), breakdown, listed).needsReview).toBe(review);
  });
});

describe('bulk retry', () => {
  it.each<[CaseIntegrity | null, IntegrityBreakdown | null, boolean]>([
    [counts({ failed: 0 }), { recovery: { retryable: 2 } }, false],
    [counts({ failed: 3 }), { recovery: { retryable: 0 } }, true],
    [counts({ failed: 3 }), null, false],
    [counts({ failed: 0 }), null, true],
  ])('is over for %j and %j: %s', (integrity, breakdown, over) => {
    expect(bulkRetryOver(integrity, breakdown)).toBe(over);
  });

  it.each([
    [
      { queued: 4, already_running: false },
      true,
      'success',
      '4 failed documents queued for durable retry — counts update as it runs',
    ],
    [{ queued: 1 }, true, 'success', '1 failed document queued for durable retry — counts update as it runs'],
    [
      { queued: 3, already_running: true },
      true,
      'success',
      'A bulk retry is already running — 3 documents still queued',
    ],
    [{ queued: 0 }, false, 'info', 'Nothing is retryable right now — the counts refresh shortly'],
    [null, false, 'info', 'Nothing is retryable right now — the counts refresh shortly'],
  ])('answered %j: running %s, %s "%s"', (answer, running, variant, text) => {
    expect(bulkRetryOutcome(answer)).toEqual({ running, variant, text });
  });

  it('heads the failures with what can still be retried', () => {
    expect(retryHeader(2, 0)).toBe('2 eligible for retry through the durable pipeline');
    expect(retryHeader(0, 1)).toBe(
      'No failures remain eligible for another retry · 1 reached the retry limit and need a decision',
    );
  });
});
