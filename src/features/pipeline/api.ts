// The pipeline service client: every call makes exactly one backend request and returns its
// JSON answer. Errors carry the message only; views humanise it (humanizeError).
// Case, document and intake ids pass toPositiveId before they enter a path, and workflow
// ids are percent-encoded, so text from an answer can never reshape a request.
import { queryOptions, useQuery } from '@tanstack/react-query';
import { apiCall, apiUrl, detailText, errorFromResponse } from '../../lib/api';
import { getAuthToken, type IdentityTokenGetter } from '../../lib/fetchAuth';
import { toPositiveId } from '../../lib/ids';
import { SECTION_READ } from '../../lib/sectionRead';
import { asRecord } from '../../lib/records';
import { jsonInit, okJson, plainRead, timedRead, timedWrite, type ThresholdEvent } from '../../lib/request';
import { perfMark, perfNow, type PerfMetadata } from '../../lib/telemetry';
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

/** A read of the pipeline service, timed by its event. */
function timedPipelineRead<T>(
  path: string,
  what: string,
  event: ThresholdEvent,
  metadata: PerfMetadata,
  withStatus = false,
): Promise<T> {
  return timedRead<T>(
    event,
    apiUrl(path),
    (response) => okJson<T>(response, `${what} error`, withStatus),
    () => metadata,
  );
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
  return timedWrite<UploadResult>(
    apiUrl('/api/pipeline/upload'),
    { method: 'POST', body: uploadForm(file, id, source) },
    'document.upload.inline',
    { case_id: id, ext: fileExtension(file), size_mb: fileSizeMb(file) },
    'Upload error',
  );
}

export async function uploadDocumentStaged(
  file: File,
  caseId: number | string,
  source = 'Manual_Upload',
): Promise<UploadResult> {
  const id = pathId(caseId, 'Stage');
  return timedWrite<UploadResult>(
    apiUrl('/api/pipeline/upload'),
    { method: 'POST', body: uploadForm(file, id, source, 'stage') },
    'document.upload.stage',
    { case_id: id, ext: fileExtension(file), size_mb: fileSizeMb(file) },
    'Stage error',
  );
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
  return timedWrite(
    apiUrl(`/api/pipeline/queue/process-staged?${query}`),
    { method: 'POST' },
    'pipeline.process_staged',
    { case_id: id },
    'Process staged error',
  );
}

export async function retryQueuedDocument(documentId: number | string): Promise<RetryResult> {
  const id = pathId(documentId, 'Retry');
  return timedWrite(
    apiUrl(`/api/pipeline/queue/${id}/retry`),
    { method: 'POST' },
    'pipeline.retry_document',
    { document_id: id },
    'Retry error',
  );
}

export async function retryCaseFailed(caseId: number | string): Promise<BulkRetryResult> {
  const id = pathId(caseId, 'Retry-all');
  return timedWrite(
    apiUrl(`/api/pipeline/case/${id}/retry-failed`),
    { method: 'POST' },
    'pipeline.retry_all_failed',
    { case_id: id },
    'Retry-all error',
  );
}

export async function dismissQueuedDocument(documentId: number | string): Promise<unknown> {
  const id = pathId(documentId, 'Dismiss');
  return timedWrite(
    apiUrl(`/api/pipeline/queue/${id}/dismiss`),
    { method: 'POST' },
    'pipeline.dismiss_document',
    { document_id: id },
    'Dismiss error',
  );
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
  return timedPipelineRead(
    `/api/pipeline/trace/${id}`,
    'Trace',
    'pipeline.trace',
    { document_id: id },
    withStatus,
  );
}

export async function reviewDocument(
  documentId: number | string,
  approved: boolean,
  corrections: Record<string, unknown> | null = null,
): Promise<unknown> {
  const id = pathId(documentId, 'Review');
  return timedWrite(
    apiUrl(`/api/pipeline/review/${id}`),
    jsonInit('PATCH', { approved: Boolean(approved), corrections: corrections ?? null }),
    'pipeline.review_document',
    { document_id: id, approved: Boolean(approved) },
    'Review error',
  );
}

// ---- Intelligence runs of a case ----

export async function startCaseExtract(caseId: number | string): Promise<IntelligenceRunStart> {
  const id = pathId(caseId, 'Extract');
  return timedWrite(
    apiUrl(`/api/pipeline/case/${id}/extract`),
    { method: 'POST' },
    'pipeline.case_extract',
    { case_id: id },
    'Extract error',
  );
}

export async function startCaseBrief(caseId: number | string): Promise<unknown> {
  const id = pathId(caseId, 'Brief');
  return timedWrite(
    apiUrl(`/api/pipeline/case/${id}/brief`),
    { method: 'POST' },
    'pipeline.case_brief',
    { case_id: id },
    'Brief error',
  );
}

export async function getCasePipelineStatus(
  caseId: number | string,
  workflowId: string | null = null,
): Promise<CasePipelineStatus> {
  const id = pathId(caseId, 'Status');
  const query = workflowId ? `?${new URLSearchParams({ workflow_id: workflowId })}` : '';
  return timedPipelineRead(`/api/pipeline/case/${id}/status${query}`, 'Status', 'pipeline.case_status', {
    case_id: id,
  });
}

export async function getNewSinceBriefing(caseId: number | string): Promise<NewSinceBriefing> {
  const id = pathId(caseId, 'New-since-briefing');
  return plainRead(apiUrl(`/api/cases/${id}/new-since-briefing`), 'New-since-briefing error');
}

// ---- Intake holds ----

export async function approveIntakeHold(intakeId: number | string): Promise<unknown> {
  const id = pathId(intakeId, 'Approve');
  return timedWrite(
    apiUrl(`/api/pipeline/staging/${id}/approve`),
    { method: 'POST' },
    'pipeline.staging.approve',
    { intake_id: id },
    'Approve error',
  );
}

export async function reassignIntakeHold(
  intakeId: number | string,
  caseId: number | string,
): Promise<unknown> {
  const id = pathId(intakeId, 'Reassign');
  const target = pathId(caseId, 'Reassign');
  return timedWrite(
    apiUrl(`/api/pipeline/staging/${id}/reassign`),
    jsonInit('POST', { case_id: target }),
    'pipeline.staging.reassign',
    { intake_id: id, case_id: target },
    'Reassign error',
  );
}

export async function rejectIntakeHold(intakeId: number | string): Promise<unknown> {
  const id = pathId(intakeId, 'Reject');
  return timedWrite(
    apiUrl(`/api/pipeline/staging/${id}/reject`),
    { method: 'POST' },
    'pipeline.staging.reject',
    { intake_id: id },
    'Reject error',
  );
}

// ---- Portfolio recovery and clean-up ----

export async function getRecoveryPreview(): Promise<RecoveryPreview> {
  return plainRead(apiUrl('/api/pipeline/portfolio/retry-preview'), 'Recovery preview error');
}

export async function startPortfolioRecovery({
  includeEmptyOcr = true,
}: { includeEmptyOcr?: boolean } = {}): Promise<RecoveryRunResult> {
  return timedWrite(
    apiUrl('/api/pipeline/portfolio/retry-failed'),
    jsonInit('POST', { include_empty_ocr: Boolean(includeEmptyOcr) }),
    'pipeline.portfolio_recovery',
    {},
    'Recovery start error',
  );
}

export async function getCleanupPreview(): Promise<CleanupPreview> {
  return plainRead(apiUrl('/api/pipeline/review-queue/cleanup-preview'), 'Cleanup preview error');
}

export async function startReviewCleanup(): Promise<BulkRetryResult> {
  return timedWrite(
    apiUrl('/api/pipeline/review-queue/cleanup'),
    { method: 'POST', headers: { 'Content-Type': 'application/json' } },
    'pipeline.queue_cleanup',
    {},
    'Cleanup start error',
  );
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
  return timedWrite(
    apiUrl('/api/pipeline/intake/manifest'),
    jsonInit('POST', {
      source,
      folder_ref: folderRef,
      case_id: caseIdToSend,
      margin_multiplier: marginMultiplier,
    }),
    'pipeline.intake.manifest',
    { source },
    'Manifest error',
  );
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
  return timedWrite(
    apiUrl('/api/pipeline/intake/run'),
    jsonInit('POST', {
      source,
      folder_ref: folderRef,
      claimant_name: claimantName,
      case_id: caseIdToSend,
      with_briefing: Boolean(withBriefing),
      model,
    }),
    'pipeline.intake.run',
    { source },
    'Run error',
  );
}

export async function getIntakeRun(workflowId: string): Promise<IntakeRun> {
  return plainRead(
    apiUrl(`/api/pipeline/intake/run/${encodeURIComponent(String(workflowId))}`),
    'Run status error',
  );
}

// ---- File-ingestion integrity of a case ----

export async function getCaseIntegrity(caseId: number | string): Promise<CaseIntegrity> {
  const id = pathId(caseId, 'Integrity');
  return timedPipelineRead(`/api/pipeline/case/${id}/integrity`, 'Integrity', 'pipeline.case_integrity', {
    case_id: id,
  });
}

/** Never raises: any failure gives null. */
export async function getCaseIntegrityBreakdown(caseId: number | string): Promise<IntegrityBreakdown | null> {
  const id = toPositiveId(caseId);
  if (id === null) return null;
  try {
    const response = await fetch(apiUrl(`/api/pipeline/case/${id}/integrity/breakdown`));
    if (!response.ok) return null;
    return (await response.json()) as IntegrityBreakdown;
  } catch {
    return null;
  }
}

export async function getCaseFailures(caseId: number | string): Promise<CaseFailures> {
  const id = pathId(caseId, 'Failures');
  return timedPipelineRead(`/api/pipeline/case/${id}/failures`, 'Failures', 'pipeline.case_failures', {
    case_id: id,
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
  const response = await fetch(apiUrl(path));
  if (!response.ok) throw new Error(`${what} error: ${response.status}`);
  const answer: unknown = await response.json();
  return Array.isArray(answer) ? (answer as T[]) : [];
}

export function fetchPipelineQueue(status: string | null = null): Promise<QueueItem[]> {
  const query = new URLSearchParams({ limit: '100' });
  if (status) query.set('status', status);
  return listRead(`/api/pipeline/queue?${query}`, 'Queue');
}

export async function fetchPipelineStats(): Promise<QueueStats> {
  const response = await fetch(apiUrl('/api/pipeline/queue/stats'));
  if (!response.ok) throw new Error(`Stats error: ${response.status}`);
  return (asRecord(await response.json()) ?? {}) as QueueStats;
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
  apiCall<CaseSubmission>('POST', '/api/submissions', 'Create submission', {
    case_caption: captionOf(caption),
    manifest,
  });

/** One file of the draft, under its own name; the answer is not read. */
export async function uploadSubmissionFile(submissionId: number, file: File): Promise<void> {
  const id = pathId(submissionId, 'Upload file');
  const form = new FormData();
  form.append('file', file, file.name);
  const response = await fetch(apiUrl(`/api/submissions/${id}/files`), { method: 'POST', body: form });
  if (!response.ok) throw await errorFromResponse(response, 'Upload file');
}

export async function submitSubmission(submissionId: number): Promise<void> {
  const id = pathId(submissionId, 'Submit case');
  const response = await fetch(apiUrl(`/api/submissions/${id}/submit`), { method: 'POST' });
  if (!response.ok) throw await errorFromResponse(response, 'Submit case');
}

/** The caller's organisation's submissions; an answer without a list reads as none. */
export async function listSubmissions(): Promise<CaseSubmission[]> {
  const body = asRecord(await apiCall('GET', '/api/submissions', 'Submissions'));
  return Array.isArray(body?.submissions) ? (body.submissions as CaseSubmission[]) : [];
}
