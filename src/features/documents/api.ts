// The document viewer's backend calls and the queries that read them. They go through an HTTP
// client of their own (not the page's fetch wrapper): a 15 s limit and the bearer token added by
// the shared request hook.
import { queryOptions } from '@tanstack/react-query';
import axios, { type AxiosInstance } from 'axios';
import { API_BASE, detailText } from '../../lib/api';
import { addBearer } from '../../lib/fetchAuth';
import { asRecord } from '../../lib/records';
import { PERF_EVENTS, perfMark, perfNow, readThresholdMs } from '../../lib/telemetry';
import {
  contentPathOf,
  isPreviewableType,
  normalizeContentType,
  rebaseContentUrl,
  usableAddress,
  verifyPreviewBlob,
  type DocumentAccess,
  type DocumentText,
} from './access';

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

async function getDocumentAccess(client: AxiosInstance, documentId: number, signal: AbortSignal) {
  const response = await client.get<unknown>(`/api/pipeline/document/${documentId}/url`, { signal });
  return { status: response.status, data: response.data };
}

/**
 * The bytes of a content address. The time limit is the address call's only: a large document
 * may take longer to arrive, and closing the viewer still cancels it.
 */
async function getDocumentBytes(client: AxiosInstance, url: string, signal: AbortSignal): Promise<unknown> {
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
export type TextSource = keyof typeof TEXT_SOURCES;

/**
 * The extracted text, reported as "document.text" by the view that asked: when slow, and
 * always when it failed. A request the view cancelled itself reports nothing.
 */
export async function timedDocumentText(
  client: AxiosInstance,
  documentId: number,
  source: TextSource,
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

// ---- Document access: the address call, then the backend's own bytes, checked ----

/** An answer the viewer will not use: it names another document, or is no record at all. */
export class RefusedAnswer extends Error {}

export interface AccessLoad {
  /** The answer as the viewer uses it; `url` is null until the view makes an address for `bytes`. */
  access: DocumentAccess;
  /** The HTTP status of the address call. */
  status: number;
  /** The checked bytes of the backend's content path, when they were fetched. */
  bytes: Blob | null;
}

const textOf = (value: unknown) => (typeof value === 'string' ? value : null);

/**
 * Runs one load; throws on any failure, and when `signal` ends it (a closed or moved-on view).
 * `onPdfDeclared` hears as soon as the answer names a PDF at a usable address, before any bytes
 * are fetched.
 */
export async function loadAccess(
  client: AxiosInstance,
  documentId: number,
  signal: AbortSignal,
  onPdfDeclared: () => void = () => undefined,
): Promise<AccessLoad> {
  const answer = await getDocumentAccess(client, documentId, signal);
  signal.throwIfAborted();
  const record = asRecord(answer.data);
  if (!record) throw new RefusedAnswer('The address answer is not a record.');
  const url = usableAddress(record.url);
  const access: DocumentAccess = {
    url,
    content_type: textOf(record.content_type),
    filename: textOf(record.filename),
  };
  const path = contentPathOf(url);
  if (
    url &&
    normalizeContentType(access.content_type) === 'application/pdf' &&
    (!path || path.documentId === documentId)
  )
    onPdfDeclared();
  // Bound to the asked document whether or not the path carries a query.
  if (path && path.documentId !== documentId) throw new RefusedAnswer('The address names another document.');
  if (!path?.exact) return { access, status: answer.status, bytes: null };

  const type = normalizeContentType(access.content_type);
  if (!isPreviewableType(type))
    return {
      access: { ...access, content_type: type, url: null, inlinePreviewUnavailable: true },
      status: answer.status,
      bytes: null,
    };
  const bytes = await getDocumentBytes(client, rebaseContentUrl(url!), signal);
  signal.throwIfAborted();
  await verifyPreviewBlob(bytes, type);
  signal.throwIfAborted();
  return {
    access: { ...access, content_type: type, url: null, authenticatedBlob: true },
    status: answer.status,
    bytes: bytes as Blob,
  };
}

export const DOCUMENT_UNAVAILABLE = 'This document is unavailable.';
export const DOCUMENT_LOAD_FAILED = 'The document could not be loaded. Please retry.';

/** A failed load, in the viewer's words: denied (403, 404) or not. */
export class AccessFailure extends Error {
  constructor(readonly denied: boolean) {
    super(denied ? DOCUMENT_UNAVAILABLE : DOCUMENT_LOAD_FAILED);
  }
}

/** One load, reported as "document.open_url"; every failed or abandoned one is reported at once. */
async function timedAccessLoad(
  client: AxiosInstance,
  documentId: number,
  mode: string,
  signal: AbortSignal,
  onPdfDeclared: () => void,
): Promise<AccessLoad> {
  const start = perfNow();
  let status: number | string = 'error';
  let failed = false;
  try {
    const load = await loadAccess(client, documentId, signal, onPdfDeclared);
    status = load.status;
    return load;
  } catch (error) {
    const failure = viewerFailure(error);
    if (failure.aborted || signal.aborted) throw error;
    failed = true;
    status = failureStatus(failure);
    throw new AccessFailure(status === 403 || status === 404);
  } finally {
    const thresholdMs = failed
      ? 0
      : readThresholdMs(PERF_EVENTS['document.open_url'], typeof status === 'number' ? status : 'error');
    perfMark('document.open_url', start, { document_id: documentId, status, mode }, { thresholdMs });
  }
}

// ---- Queries ----

/** What the viewer reads of a document, by document. */
export const documentKeys = {
  all: ['document'] as const,
  access: (documentId: number, mode: string) => ['document', documentId, 'access', mode] as const,
  text: (documentId: number) => ['document', documentId, 'text'] as const,
  typeCorrection: (documentId: number) => ['document', documentId, 'type'] as const,
};

/**
 * Read once per showing: an opened view keeps what it read (no refetch on focus, reconnection
 * or a second reader), a failure is shown rather than tried again, and nothing is kept once no
 * view shows it, so the next opening reads afresh. The requests go out whatever the page thinks
 * of its connection; their own failure tells.
 */
const WHILE_SHOWN = {
  staleTime: Infinity,
  gcTime: 0,
  retry: false,
  refetchOnWindowFocus: false,
  refetchOnReconnect: false,
  networkMode: 'always',
} as const;

/** A document's address and, for the backend's own copy, its checked bytes; per viewer mode. */
export function documentAccessQuery(
  client: AxiosInstance,
  documentId: number,
  mode: string,
  onPdfDeclared: () => void = () => undefined,
) {
  return queryOptions({
    queryKey: documentKeys.access(documentId, mode),
    queryFn: ({ signal }) => timedAccessLoad(client, documentId, mode, signal, onPdfDeclared),
    ...WHILE_SHOWN,
  });
}

/**
 * A document's extracted text, one query for every view of it (the preview, the receipt, the
 * highlight search); the view that asks first reports it as its `source`, the preview not at all.
 */
export function documentTextQuery(client: AxiosInstance, documentId: number, source?: TextSource) {
  return queryOptions({
    queryKey: documentKeys.text(documentId),
    queryFn: ({ signal }) =>
      source
        ? timedDocumentText(client, documentId, source, signal)
        : getDocumentText(client, documentId, signal).then((answer) => answer.text),
    ...WHILE_SHOWN,
  });
}
