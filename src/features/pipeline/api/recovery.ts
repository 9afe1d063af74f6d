// The pipeline client: portfolio recovery and clean-up.
import { request } from '../../../lib/request';
import type { BulkRetryResult, CleanupPreview, RecoveryPreview, RecoveryRunResult } from '../model';

export async function getRecoveryPreview(): Promise<RecoveryPreview> {
  return request('/api/pipeline/portfolio/retry-preview', { failure: 'Recovery preview error' });
}

export async function startPortfolioRecovery({
  includeEmptyOcr = true,
}: { includeEmptyOcr?: boolean } = {}): Promise<RecoveryRunResult> {
  return request('/api/pipeline/portfolio/retry-failed', {
    method: 'POST',
    json: { include_empty_ocr: Boolean(includeEmptyOcr) },
    failure: 'Recovery start error',
    timedWrite: { event: 'pipeline.portfolio_recovery', metadata: {} },
  });
}

export async function getCleanupPreview(): Promise<CleanupPreview> {
  return request('/api/pipeline/review-queue/cleanup-preview', { failure: 'Cleanup preview error' });
}

export async function startReviewCleanup(): Promise<BulkRetryResult> {
  return request('/api/pipeline/review-queue/cleanup', {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    failure: 'Cleanup start error',
    timedWrite: { event: 'pipeline.queue_cleanup', metadata: {} },
  });
}
