// The document viewer's backend calls. They go through an HTTP client of their own (not the
// page's fetch wrapper): a 15 s limit and the bearer token added by the shared request hook.
import axios, { type AxiosInstance } from 'axios';
import { API_BASE, detailText } from '../../lib/api';
import { addBearer } from '../../lib/fetchAuth';
import { asRecord } from '../../lib/records';
import { PERF_EVENTS, perfMark, perfNow, readThresholdMs } from '../../lib/telemetry';
import type { DocumentText } from './access';

export const VIEWER_TIMEOUT_MS = 15_000;

/** A client with the viewer's configuration; each part of the viewer makes its own. */
export function createViewerHttpClient(): AxiosInstance {
  const client = axios.create({ baseURL: API_BASE, timeout: VIEWER_TIMEOUT_MS });
  client.interceptors.request.use((config) => addBearer(config));
  return client;
}

/** What a failed viewer request tells: its HTTP status and body when the backend answered. */
export interface ViewerFailure {
  status: number | null;
  body: unknown;
  /** Cancelled by the caller (the viewer closed or moved on): not a failure to report. */
  aborted: boolean;
  /** The request got no answer at all (network failure, time-out). */
  noAnswer: boolean;
  message: string;
}

export function viewerFailure(error: unknown): ViewerFailure {
  const message = error instanceof Error ? error.message : String(error);
  if (axios.isCancel(error)) return { status: null, body: null, aborted: true, noAnswer: true, message };
  if (axios.isAxiosError(error)) {
    const response = error.response;
    return {
      status: response?.status ?? null,
      body: response?.data ?? null,
      aborted: false,
      noAnswer: !response,
      message,
    };
  }
  return { status: null, body: null, aborted: false, noAnswer: false, message };
}

/**
 * The `status` a failure reports: the HTTP status of the answer, "network_error" when none
 * arrived, and "error" when an answer arrived but was refused (another document, wrong bytes).
 */
export function failureStatus(failure: ViewerFailure): number | 'network_error' | 'error' {
  return failure.status ?? (failure.noAnswer ? 'network_error' : 'error');
}

/** The `detail` of a failed answer's body, as text. */
export function failureDetail(failure: ViewerFailure): string | null {
  return detailText(asRecord(failure.body)?.detail);
}

export async function getDocumentAccess(client: AxiosInstance, documentId: number, signal: AbortSignal) {
  const response = await client.get<unknown>(`/api/pipeline/document/${documentId}/url`, { signal });
  return { status: response.status, data: response.data };
}

/**
 * The bytes of a content address. The time limit is the address call's only: a large document
 * may take longer to arrive, and closing the viewer still cancels it.
 */
export async function getDocumentBytes(
  client: AxiosInstance,
  url: string,
  signal: AbortSignal,
): Promise<unknown> {
  const response = await client.get<unknown>(url, { signal, responseType: 'blob', timeout: 0 });
  return response.data;
}

export async function getDocumentText(
  client: AxiosInstance,
  documentId: number,
  signal?: AbortSignal,
): Promise<{ status: number; text: string }> {
  const response = await client.get<DocumentText>(`/api/chat/document/${documentId}/text`, { signal });
  const text = asRecord(response.data)?.text;
  return { status: response.status, text: typeof text === 'string' ? text : '' };
}

/** The view that asked for the extracted text, and what it reports when no answer came. */
const TEXT_SOURCES = { pdf_highlight: 'error', citation_viewer: 'network_error' } as const;

/**
 * The extracted text, reported as "document.text" by the view that asked: when slow, and
 * always when it failed. A request the view cancelled itself reports nothing.
 */
export async function timedDocumentText(
  client: AxiosInstance,
  documentId: number,
  source: keyof typeof TEXT_SOURCES,
  signal?: AbortSignal,
): Promise<string> {
  const start = perfNow();
  let status: number | string | null = 'error';
  try {
    const answer = await getDocumentText(client, documentId, signal);
    status = answer.status;
    return answer.text;
  } catch (error) {
    const failure = viewerFailure(error);
    status = failure.aborted ? null : (failure.status ?? (failure.noAnswer ? TEXT_SOURCES[source] : 'error'));
    throw error;
  } finally {
    if (status !== null) {
      const thresholdMs =
        typeof status === 'number' ? readThresholdMs(PERF_EVENTS['document.text'], status) : 0;
      perfMark('document.text', start, { document_id: documentId, status, source }, { thresholdMs });
    }
  }
}

/** What the backend cleared and scheduled after a change of type; every field may be missing. */
export interface TypeCorrectionResult {
  intelligence_deleted?: Record<string, unknown> | null;
  reextraction_scheduled?: boolean | null;
  reextraction_runner?: string | null;
}

export async function patchDocumentType(
  client: AxiosInstance,
  documentId: number,
  documentType: string,
): Promise<TypeCorrectionResult> {
  const response = await client.patch<unknown>(`/api/pipeline/document/${documentId}/type`, {
    document_type: documentType,
    source: 'correct',
  });
  return (asRecord(response.data) as TypeCorrectionResult | null) ?? {};
}
