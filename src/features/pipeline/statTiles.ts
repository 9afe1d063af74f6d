// The status tiles' values: each the first source the statistics carry, older names and the
// portfolio's operational counts standing in for fields a backend leaves out.
import { toCount } from '../documents';
import { type QueueStats } from './model';

export interface StatTileValues {
  queued: number;
  needsReview: number;
  processing: number;
  ready: number;
  needsAttention: number;
  completed: number;
  /** Queued documents wait for manual pipeline runs: no standalone worker drains them. */
  showWorkerNotice: boolean;
}

/** The first present value (absent or null passes to the next), as a count; 0 when none is. */
const firstPresent = (...values: unknown[]) => toCount(values.find((v) => v !== undefined && v !== null));

export function statTileValues(stats: QueueStats): StatTileValues {
  const byStage = stats.by_stage ?? {};
  const buckets = stats.canonical_truth?.operational_buckets ?? {};
  const queued = firstPresent(stats.queued, byStage.queued);
  return {
    queued,
    needsReview: firstPresent(stats.needs_review),
    processing: firstPresent(stats.active, buckets.active, stats.in_flight),
    ready: firstPresent(stats.pending_runnable, buckets.pending_runnable),
    needsAttention: firstPresent(stats.failed_attention, byStage.failed),
    completed: firstPresent(stats.completed_7d),
    showWorkerNotice: stats.worker_available !== true && queued > 0,
  };
}
