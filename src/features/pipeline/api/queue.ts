// The pipeline client: queue, retries and review.
import { request } from '../../../lib/request';
import type { BulkRetryResult, DocumentTrace, ProcessStagedResult, RetryResult } from '../model';
import { pathId } from '../../../lib/casePath';

export async function processStagedForCase(caseId: number | string): Promise<ProcessStagedResult> {
  const id = pathId(caseId, 'Process staged error', { withStatus: false });
  const query = new URLSearchParams({ case_id: String(id) });
  return request(`/api/pipeline/queue/process-staged?${query}`, {
    method: 'POST',
    failure: 'Process staged error',
    timedWrite: { event: 'pipeline.process_staged', metadata: { case_id: id } },
  });
}

export async function retryQueuedDocument(documentId: number | string): Promise<RetryResult> {
  const id = pathId(documentId, 'Retry error', { withStatus: false });
  return request(`/api/pipeline/queue/${id}/retry`, {
    method: 'POST',
    failure: 'Retry error',
    timedWrite: { event: 'pipeline.retry_document', metadata: { document_id: id } },
  });
}

export async function retryCaseFailed(caseId: number | string): Promise<BulkRetryResult> {
  const id = pathId(caseId, 'Retry-all error', { withStatus: false });
  return request(`/api/pipeline/case/${id}/retry-failed`, {
    method: 'POST',
    failure: 'Retry-all error',
    timedWrite: { event: 'pipeline.retry_all_failed', metadata: { case_id: id } },
  });
}

export async function dismissQueuedDocument(documentId: number | string): Promise<unknown> {
  const id = pathId(documentId, 'Dismiss error', { withStatus: false });
  return request(`/api/pipeline/queue/${id}/dismiss`, {
    method: 'POST',
    failure: 'Dismiss error',
    timedWrite: { event: 'pipeline.dismiss_document', metadata: { document_id: id } },
  });
}

/**
 * A document's processing trace. `withStatus` makes a failed answer an `ApiError` (same message)
 * for the live trace, which stops following a document the backend no longer knows.
 */
export async function getDocumentTrace(
  documentId: number | string,
  { withStatus = false }: { withStatus?: boolean } = {},
): Promise<DocumentTrace> {
  const id = pathId(documentId, 'Trace error', { withStatus });
  return request(`/api/pipeline/trace/${id}`, {
    failure: 'Trace error',
    withStatus,
    timedRead: { event: 'pipeline.trace', measures: () => ({ document_id: id }) },
  });
}

export async function reviewDocument(
  documentId: number | string,
  approved: boolean,
  corrections: Record<string, unknown> | null = null,
): Promise<unknown> {
  const id = pathId(documentId, 'Review error', { withStatus: false });
  return request(`/api/pipeline/review/${id}`, {
    method: 'PATCH',
    json: { approved: Boolean(approved), corrections: corrections ?? null },
    failure: 'Review error',
    timedWrite: {
      event: 'pipeline.review_document',
      metadata: { document_id: id, approved: Boolean(approved) },
    },
  });
}
