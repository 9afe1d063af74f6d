import type { QueueStats } from './model';
import { statTileValues } from './statTiles';

describe('statTileValues', () => {
  it('reads the current fields first', () => {
    expect(
      statTileValues({
        queued: 5,
        needs_review: 3,
        active: 2,
        in_flight: 9,
        pending_runnable: 4,
        failed_attention: 1,
        completed_7d: 40,
        worker_available: true,
        by_stage: { queued: 8, failed: 6 },
        canonical_truth: { operational_buckets: { active: 7, pending_runnable: 8 } },
      }),
    ).toEqual({
      queued: 5,
      needsReview: 3,
      processing: 2,
      ready: 4,
      needsAttention: 1,
      completed: 40,
      showWorkerNotice: false,
    });
  });

  it.each<[string, QueueStats, Partial<ReturnType<typeof statTileValues>>]>([
    [
      'nothing at all',
      {},
      { queued: 0, needsReview: 0, processing: 0, ready: 0, needsAttention: 0, completed: 0 },
    ],
    ['only stage counts', { by_stage: { queued: 8, failed: 6 } }, { queued: 8, needsAttention: 6 }],
    [
      'nulls, which pass to the next source',
      { queued: null, active: null, pending_runnable: null, by_stage: { queued: 2 }, in_flight: 3 },
      { queued: 2, processing: 3 },
    ],
    [
      'the canonical buckets before the older processing name',
      { in_flight: 3, canonical_truth: { operational_buckets: { active: 7, pending_runnable: 8 } } },
      { processing: 7, ready: 8 },
    ],
    ['in_flight without a bucket', { in_flight: 3, canonical_truth: null }, { processing: 3 }],
    [
      'values that are no counts',
      { completed_7d: true as never, needs_review: 'x' as never },
      { completed: 0, needsReview: 0 },
    ],
  ])('falls back when the statistics hold %s', (_, stats, expected) => {
    expect(statTileValues(stats)).toMatchObject(expected);
  });

  it.each([
    [{ worker_available: false, queued: 0 }, false],
    [{ worker_available: false, queued: 5 }, true],
    [{ queued: 5 }, true],
    [{ worker_available: true, queued: 5 }, false],
  ])('tells that no worker drains the queue for %j: %j', (stats, shown) => {
    expect(statTileValues(stats).showWorkerNotice).toBe(shown);
  });
});
