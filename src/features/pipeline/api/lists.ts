// The pipeline client: the pipeline page's lists, shared through the server-state cache.
import { queryOptions, useQuery } from '@tanstack/react-query';
import { asRecord } from '../../../lib/records';
import { request } from '../../../lib/request';
import { SECTION_READ } from '../../../lib/sectionRead';
import type { IntakeHold, OcrReviewItem, QueueItem, QueueStats } from '../model';
import { getCleanupPreview, getRecoveryPreview } from './recovery';
import { listSubmissions } from './submissions';

export const pipelineKeys = {
  queue: (status: string | null = null) => ['pipeline-queue', status] as const,
  /** Every status of the queue, for invalidation. */
  queues: () => ['pipeline-queue'] as const,
  stats: () => ['pipeline-stats'] as const,
  review: () => ['pipeline-review'] as const,
  staging: () => ['pipeline-staging'] as const,
  /** The maintenance panels' previews, one per showing of a panel. */
  recoveryPreview: (visit: number) => ['pipeline-recovery-preview', visit] as const,
  cleanupPreview: (visit: number) => ['pipeline-cleanup-preview', visit] as const,
  /** One document's trace as a card follows it, at its cadence. */
  trace: (documentId: number | null, every: number) => ['pipeline-trace', documentId, every] as const,
  /** The organisation's earlier submissions, one per showing of the submission panel. */
  submissions: (visit: number) => ['pipeline-submissions', visit] as const,
  /** Every showing's, for invalidation. */
  allSubmissions: () => ['pipeline-submissions'] as const,
};

/** A list read: the body is not read on failure, and an answer that is no list is an empty one. */
async function listRead<T>(path: string, what: string): Promise<T[]> {
  return request(path, {
    read: async (response) => {
      if (!response.ok) throw new Error(`${what} error: ${response.status}`);
      const answer: unknown = await response.json();
      return Array.isArray(answer) ? (answer as T[]) : [];
    },
  });
}

export function fetchPipelineQueue(status: string | null = null): Promise<QueueItem[]> {
  const query = new URLSearchParams({ limit: '100' });
  if (status) query.set('status', status);
  return listRead(`/api/pipeline/queue?${query}`, 'Queue');
}

export async function fetchPipelineStats(): Promise<QueueStats> {
  return request('/api/pipeline/queue/stats', {
    read: async (response) => {
      if (!response.ok) throw new Error(`Stats error: ${response.status}`);
      return (asRecord(await response.json()) ?? {}) as QueueStats;
    },
  });
}

export const fetchPipelineReview = () => listRead<OcrReviewItem>('/api/pipeline/review?limit=50', 'Review');

export const fetchPipelineStaging = () => listRead<IntakeHold>('/api/pipeline/staging', 'Staging');

export const pipelineQueueOptions = (status: string | null = null) =>
  queryOptions({
    queryKey: pipelineKeys.queue(status),
    queryFn: () => fetchPipelineQueue(status),
    refetchInterval: 5000,
    staleTime: 3000,
  });

export const pipelineStatsOptions = () =>
  queryOptions({
    queryKey: pipelineKeys.stats(),
    queryFn: fetchPipelineStats,
    refetchInterval: 10_000,
    staleTime: 5000,
  });

export const pipelineReviewOptions = () =>
  queryOptions({ queryKey: pipelineKeys.review(), queryFn: fetchPipelineReview, staleTime: 10_000 });

export const pipelineStagingOptions = () =>
  queryOptions({
    queryKey: pipelineKeys.staging(),
    queryFn: fetchPipelineStaging,
    refetchInterval: 10_000,
    staleTime: 5000,
  });

export const recoveryPreviewOptions = (visit: number) =>
  queryOptions({
    queryKey: pipelineKeys.recoveryPreview(visit),
    queryFn: () => getRecoveryPreview(),
    ...SECTION_READ,
  });

export const cleanupPreviewOptions = (visit: number) =>
  queryOptions({
    queryKey: pipelineKeys.cleanupPreview(visit),
    queryFn: () => getCleanupPreview(),
    ...SECTION_READ,
  });

/** A list that cannot be read shows as none, without a message. */
export const submissionsOptions = (visit: number) =>
  queryOptions({
    queryKey: pipelineKeys.submissions(visit),
    queryFn: () => listSubmissions().catch(() => []),
    ...SECTION_READ,
  });

export const usePipelineQueue = (status: string | null = null) => useQuery(pipelineQueueOptions(status));
export const usePipelineStats = () => useQuery(pipelineStatsOptions());
export const usePipelineReview = () => useQuery(pipelineReviewOptions());
export const usePipelineStaging = ({ enabled = true }: { enabled?: boolean } = {}) =>
  useQuery({ ...pipelineStagingOptions(), enabled });
