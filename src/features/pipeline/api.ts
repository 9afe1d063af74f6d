// The pipeline service client: every call makes exactly one backend request and returns its
// JSON answer. Errors carry the message only; views humanise it (humanizeError).
// Case, document and intake ids pass toPositiveId before they enter a path, and workflow
// ids are percent-encoded, so text from an answer can never reshape a request.
import { queryOptions, useQuery } from '@tanstack/react-query';
import { apiUrl, detailText, errorFromResponse } from '../../lib/api';
import { getAuthToken, type IdentityTokenGetter } from '../../lib/fetchAuth';
import { toPositiveId } from '../../lib/ids';
import { SECTION_READ } from '../../lib/sectionRead';
import { asRecord } from '../../lib/records';
import { request } from '../../lib/request';
import { perfMark, perfNow } from '../../lib/telemetry';
import type {
  BulkRetryResult,
  CaseFailures,
  CaseIntegrity,
  CasePipelineStatus,
  CleanupPreview,
  DocumentTrace,
  IntakeHold,
  IntakeManifest,
  IntakeRun,
  IntegrityBreakdown,
  IntelligenceRunStart,
  NewSinceBriefing,
  OcrReviewItem,
  ProcessStagedResult,
  QueueItem,
  QueueStats,
  RecoveryPreview,
  RecoveryRunResult,
  RetryResult,
  UploadResult,
} from './model';
import { captionOf, type CaseSubmission, type ManifestEntry } from './submissions';

type Json = Record<string, unknown>;

const UPLOAD_TIMEOUT_MS = 600_000;

/** An id that names no record is refused before sending, like the answer for a missing one. */
function pathId(value: unknown, what: string): number {
  const id = toPositiveId(value);
  if (id === null) throw new Error(`${what} error: 404`);
  return id;
}

// ---- Uploads ----

/** The name's extension from its last full stop, lower-cased; "" without one. */
export function fileExtension(file: { name?: string } | null | undefined): string {
  const name = file?.name ?? '';
  const dot = name.lastIndexOf('.');
  return dot < 0 ? '' : name.slice(dot).toLowerCase();
}

/** Size in MiB, two decimals; 0 for an empty or unknown size. */
export function fileSizeMb(file: { size?: number } | null | undefined): number {
  const size = file?.size;
  if (typeof size !== 'number' || !Number.isFinite(size) || size <= 0) return 0;
  return Math.round((size / 1024 / 1024) * 100) / 100;
}

function uploadForm(
  file: File,
  caseId: number,
  source: string,
  mode?: string,
  allowOverwrite = false,
): FormData {
  const form = new FormData();
  form.append('file', file);
  form.append('case_id', String(caseId));
  form.append('source', source);
  if (mode) form.append('mode', mode);
  if (allowOverwrite) form.append('allow_overwrite', 'true');
  return form;
}

export async function uploadDocumentInline(
  file: File,
  caseId: number | string,
  source = 'Manual_Upload',
): Promise<UploadResult> {
  const id = pathId(caseId, 'Upload');
  return request<UploadResult>('/api/pipeline/upload', {
    method: 'POST',
    body: uploadForm(file, id, source),
    failure: 'Upload error',
    timedWrite: {
      event: 'document.upload.inline',
      metadata: { case_id: id, ext: fileExtension(file), size_mb: fileSizeMb(file) },
    },
  });
}

export async function uploadDocumentStaged(
  file: File,
  caseId: number | string,
  source = 'Manual_Upload',
): Promise<UploadResult> {
  const id = pathId(caseId, 'Stage');
  return request<UploadResult>('/api/pipeline/upload', {
    method: 'POST',
    body: uploadForm(file, id, source, 'stage'),
    failure: 'Stage error',
    timedWrite: {
      event: 'document.upload.stage',
      metadata: { case_id: id, ext: fileExtension(file), size_mb: fileSizeMb(file) },
    },
  });
}

/** An upload failure; `uploadComplete` tells that every byte had reached the server first. */
export class UploadError extends Error {
  readonly uploadComplete: boolean | undefined;
  constructor(message: string, uploadComplete?: boolean) {
    super(message);
    this.name = 'UploadError';
    this.uploadComplete = uploadComplete;
  }
}

export interface UploadProgressOptions {
  onProgress?: (percent: number) => void;
  source?: string;
  mode?: string;
  allowOverwrite?: boolean;
}

const TRANSPORT_FAILURES = {
  network_error: {
    complete: 'The file finished uploading but the server never confirmed it.',
    partial: 'Network error — the connection dropped during upload.',
  },
  timeout: {
    complete: 'The file finished uploading but the server is taking too long to confirm it.',
    partial: 'The upload timed out before it could finish.',
  },
  aborted: { complete: 'Upload cancelled', partial: 'Upload cancelled' },
} as const;

function parseObject(text: string): Json | null {
  try {
    const value: unknown = JSON.parse(text);
    return asRecord(value);
  } catch {
    return null;
  }
}

/**
 * The upload with progress reports. It does not go through fetch, so it takes the bearer
 * token itself; the request allows ten minutes.
 */
export async function uploadDocumentWithProgress(
  file: File,
  caseId: number | string,
  {
    onProgress,
    source = 'Manual_Upload',
    mode = 'process',
    allowOverwrite = false,
  }: UploadProgressOptions = {},
  getToken: IdentityTokenGetter = getAuthToken,
): Promise<UploadResult> {
  const id = pathId(caseId, 'Upload');
  const token = await getToken();
  const start = perfNow();
  const form = uploadForm(file, id, source, mode, allowOverwrite);
  const base = { case_id: id, mode };

  return new Promise<UploadResult>((resolve, reject) => {
    const xhr = new XMLHttpRequest();
    let sentCompletely = false;

    xhr.open('POST', apiUrl('/api/pipeline/upload'));
    if (token) xhr.setRequestHeader('Authorization', `Bearer ${token}`);
    xhr.withCredentials = true;
    xhr.timeout = UPLOAD_TIMEOUT_MS;

    xhr.upload.onprogress = (event) => {
      if (!event.lengthComputable || !event.total) return;
      const percent = Math.round((event.loaded / event.total) * 100);
      if (percent >= 100) sentCompletely = true;
      onProgress?.(percent);
    };
    xhr.upload.onload = () => {
      sentCompletely = true;
    };

    xhr.onload = () => {
      const status = xhr.status;
      const answer = parseObject(xhr.responseText);
      if (!answer) {
        perfMark('document.upload.accepted', start, { ...base, status, parse_error: true }, { always: true });
        // An error answer (a proxy's error page, say) is a failure, however much was sent; only a
        // success whose text cannot be read leaves the upload's fate open.
        const accepted = status >= 200 && status < 300;
        reject(new UploadError(`Upload error: ${status}`, accepted && sentCompletely));
        return;
      }
      perfMark(
        'document.upload.accepted',
        start,
        {
          ...base,
          status,
          ext: fileExtension(file),
          size_mb: fileSizeMb(file),
          document_id: answer.document_id ?? answer.existing_document_id ?? null,
          upload_status: answer.status ?? null,
        },
        { always: true },
      );
      if (status >= 200 && status < 300) resolve(answer as UploadResult);
      else reject(new UploadError(detailText(answer.detail) ?? `Upload error: ${status}`));
    };

    const transportFailure = (kind: keyof typeof TRANSPORT_FAILURES) => () => {
      perfMark(
        'document.upload.accepted',
        start,
        { ...base, status: kind, upload_finished: sentCompletely },
        { always: true },
      );
      const texts = TRANSPORT_FAILURES[kind];
      reject(new UploadError(sentCompletely ? texts.complete : texts.partial, sentCompletely));
    };
    xhr.onerror = transportFailure('network_error');
    xhr.ontimeout = transportFailure('timeout');
    xhr.onabort = transportFailure('aborted');

    xhr.send(form);
  });
}

// ---- Queue, retries and review ----

export async function processStagedForCase(caseId: number | string): Promise<ProcessStagedResult> {
  const id = pathId(caseId, 'Process staged');
  const query = new URLSearchParams({ case_id: String(id) });
  return request(`/api/pipeline/queue/process-staged?${query}`, {
    method: 'POST',
    failure: 'Process staged error',
    timedWrite: { event: 'pipeline.process_staged', metadata: { case_id: id } },
  });
}

export async function retryQueuedDocument(documentId: number | string): Promise<RetryResult> {
  const id = pathId(documentId, 'Retry');
  return request(`/api/pipeline/queue/${id}/retry`, {
    method: 'POST',
    failure: 'Retry error',
    timedWrite: { event: 'pipeline.retry_document', metadata: { document_id: id } },
  });
}

export async function retryCaseFailed(caseId: number | string): Promise<BulkRetryResult> {
  const id = pathId(caseId, 'Retry-all');
  return request(`/api/pipeline/case/${id}/retry-failed`, {
    method: 'POST',
    failure: 'Retry-all error',
    timedWrite: { event: 'pipeline.retry_all_failed', metadata: { case_id: id } },
  });
}

export async function dismissQueuedDocument(documentId: number | string): Promise<unknown> {
  const id = pathId(documentId, 'Dismiss');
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
  const id = pathId(documentId, 'Trace');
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
  const id = pathId(documentId, 'Review');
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

// ---- Intelligence runs of a case ----

export async function startCaseExtract(caseId: number | string): Promise<IntelligenceRunStart> {
  const id = pathId(caseId, 'Extract');
  return request(`/api/pipeline/case/${id}/extract`, {
    method: 'POST',
    failure: 'Extract error',
    timedWrite: { event: 'pipeline.case_extract', metadata: { case_id: id } },
  });
}

export async function startCaseBrief(caseId: number | string): Promise<unknown> {
  const id = pathId(caseId, 'Brief');
  return request(`/api/pipeline/case/${id}/brief`, {
    method: 'POST',
    failure: 'Brief error',
    timedWrite: { event: 'pipeline.case_brief', metadata: { case_id: id } },
  });
}

export async function getCasePipelineStatus(
  caseId: number | string,
  workflowId: string | null = null,
): Promise<CasePipelineStatus> {
  const id = pathId(caseId, 'Status');
  const query = workflowId ? `?${new URLSearchParams({ workflow_id: workflowId })}` : '';
  return request(`/api/pipeline/case/${id}/status${query}`, {
    failure: 'Status error',
    timedRead: {
      event: 'pipeline.case_status',
      measures: () => ({
        case_id: id,
      }),
    },
  });
}

export async function getNewSinceBriefing(caseId: number | string): Promise<NewSinceBriefing> {
  const id = pathId(caseId, 'New-since-briefing');
  return request(`/api/cases/${id}/new-since-briefing`, { failure: 'New-since-briefing error' });
}

// ---- Intake holds ----

export async function approveIntakeHold(intakeId: number | string): Promise<unknown> {
  const id = pathId(intakeId, 'Approve');
  return request(`/api/pipeline/staging/${id}/approve`, {
    method: 'POST',
    failure: 'Approve error',
    timedWrite: { event: 'pipeline.staging.approve', metadata: { intake_id: id } },
  });
}

export async function reassignIntakeHold(
  intakeId: number | string,
  caseId: number | string,
): Promise<unknown> {
  const id = pathId(intakeId, 'Reassign');
  const target = pathId(caseId, 'Reassign');
  return request(`/api/pipeline/staging/${id}/reassign`, {
    method: 'POST',
    json: { case_id: target },
    failure: 'Reassign error',
    timedWrite: { event: 'pipeline.staging.reassign', metadata: { intake_id: id, case_id: target } },
  });
}

export async function rejectIntakeHold(intakeId: number | string): Promise<unknown> {
  const id = pathId(intakeId, 'Reject');
  return request(`/api/pipeline/staging/${id}/reject`, {
    method: 'POST',
    failure: 'Reject error',
    timedWrite: { event: 'pipeline.staging.reject', metadata: { intake_id: id } },
  });
}

// ---- Portfolio recovery and clean-up ----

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

// ---- Cloud-folder intake ----

export interface IntakeFolderPreview {
  source?: string;
  folderRef: string;
  caseId?: number | string | null;
  marginMultiplier?: number | null;
}

export async function previewIntakeFolder({
  source = 'google_drive',
  folderRef,
  caseId = null,
  marginMultiplier = null,
}: IntakeFolderPreview): Promise<IntakeManifest> {
  const caseIdToSend = caseId === null || caseId === undefined ? null : pathId(caseId, 'Manifest');
  return request('/api/pipeline/intake/manifest', {
    method: 'POST',
    json: {
      source,
      folder_ref: folderRef,
      case_id: caseIdToSend,
      margin_multiplier: marginMultiplier,
    },
    failure: 'Manifest error',
    timedWrite: { event: 'pipeline.intake.manifest', metadata: { source } },
  });
}

export interface IntakeRunRequest {
  source?: string;
  folderRef: string;
  claimantName?: string | null;
  caseId?: number | string | null;
  withBriefing?: boolean;
  model?: string | null;
}

export async function startIntakeRun({
  source = 'google_drive',
  folderRef,
  claimantName = null,
  caseId = null,
  withBriefing = false,
  model = null,
}: IntakeRunRequest): Promise<IntakeRun> {
  const caseIdToSend = caseId === null || caseId === undefined ? null : pathId(caseId, 'Run');
  return request('/api/pipeline/intake/run', {
    method: 'POST',
    json: {
      source,
      folder_ref: folderRef,
      claimant_name: claimantName,
      case_id: caseIdToSend,
      with_briefing: Boolean(withBriefing),
      model,
    },
    failure: 'Run error',
    timedWrite: { event: 'pipeline.intake.run', metadata: { source } },
  });
}

export async function getIntakeRun(workflowId: string): Promise<IntakeRun> {
  return request(`/api/pipeline/intake/run/${encodeURIComponent(String(workflowId))}`, {
    failure: 'Run status error',
  });
}

// ---- File-ingestion integrity of a case ----

export async function getCaseIntegrity(caseId: number | string): Promise<CaseIntegrity> {
  const id = pathId(caseId, 'Integrity');
  return request(`/api/pipeline/case/${id}/integrity`, {
    failure: 'Integrity error',
    timedRead: {
      event: 'pipeline.case_integrity',
      measures: () => ({
        case_id: id,
      }),
    },
  });
}

/** Never raises: any failure gives null. */
export async function getCaseIntegrityBreakdown(caseId: number | string): Promise<IntegrityBreakdown | null> {
  const id = toPositiveId(caseId);
  if (id === null) return null;
  try {
    return await request(`/api/pipeline/case/${id}/integrity/breakdown`, {
      read: async (response) => (response.ok ? ((await response.json()) as IntegrityBreakdown) : null),
    });
  } catch {
    return null;
  }
}

export async function getCaseFailures(caseId: number | string): Promise<CaseFailures> {
  const id = pathId(caseId, 'Failures');
  return request(`/api/pipeline/case/${id}/failures`, {
    failure: 'Failures error',
    timedRead: {
      event: 'pipeline.case_failures',
      measures: () => ({
        case_id: id,
      }),
    },
  });
}

// ---- The pipeline page's lists, shared through the server-state cache ----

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

export const usePipelineQueue = (status: string | null = null) => useQuery(pipelineQueueOptions(status));
export const usePipelineStats = () => useQuery(pipelineStatsOptions());
export const usePipelineReview = () => useQuery(pipelineReviewOptions());
export const usePipelineStaging = ({ enabled = true }: { enabled?: boolean } = {}) =>
  useQuery({ ...pipelineStagingOptions(), enabled });

// ---- Case submissions of client organisations ----

export const createSubmission = (caption: string, manifest: readonly ManifestEntry[]) =>
  request<CaseSubmission>('/api/submissions', {
    method: 'POST',
    label: 'Create submission',
    json: {
      case_caption: captionOf(caption),
      manifest,
    },
  });

/** One file of the draft, under its own name; the answer is not read. */
export async function uploadSubmissionFile(submissionId: number, file: File): Promise<void> {
  const id = pathId(submissionId, 'Upload file');
  const form = new FormData();
  form.append('file', file, file.name);
  await request(`/api/submissions/${id}/files`, {
    method: 'POST',
    body: form,
    read: async (response) => {
      if (!response.ok) throw await errorFromResponse(response, 'Upload file');
    },
  });
}

export async function submitSubmission(submissionId: number): Promise<void> {
  const id = pathId(submissionId, 'Submit case');
  await request(`/api/submissions/${id}/submit`, {
    method: 'POST',
    read: async (response) => {
      if (!response.ok) throw await errorFromResponse(response, 'Submit case');
    },
  });
}

/** The caller's organisation's submissions; an answer without a list reads as none. */
export async function listSubmissions(): Promise<CaseSubmission[]> {
  const body = asRecord(await request('/api/submissions', { label: 'Submissions' }));
  return Array.isArray(body?.submissions) ? (body.submissions as CaseSubmission[]) : [];
}
