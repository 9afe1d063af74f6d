// The pipeline client: uploads.
import { apiUrl, detailText } from '../../../lib/api';
import { getAuthToken, noteTokenAnswer, type IdentityTokenGetter } from '../../../lib/fetchAuth';
import { asRecord } from '../../../lib/records';
import { request } from '../../../lib/request';
import { perfMark, perfNow } from '../../../lib/telemetry';
import type { UploadResult } from '../model';
import { pathId } from '../../../lib/casePath';

type Json = Record<string, unknown>;

const UPLOAD_TIMEOUT_MS = 600_000;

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
  const id = pathId(caseId, 'Upload error', { withStatus: false });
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
  const id = pathId(caseId, 'Stage error', { withStatus: false });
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

/**
 * An upload failure; `uploadComplete` tells that every byte had reached the server first, and
 * `status` is the answer's HTTP status (none when no answer came).
 */
export class UploadError extends Error {
  readonly uploadComplete: boolean | undefined;
  readonly status: number | undefined;
  constructor(message: string, uploadComplete?: boolean, status?: number) {
    super(message);
    this.name = 'UploadError';
    this.uploadComplete = uploadComplete;
    this.status = status;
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
  const id = pathId(caseId, 'Upload error', { withStatus: false });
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

    const answered = () => {
      const status = xhr.status;
      const answer = parseObject(xhr.responseText);
      if (!answer) {
        perfMark('document.upload.accepted', start, { ...base, status, parse_error: true }, { always: true });
        // An error answer (a proxy's error page, say) is a failure, however much was sent; only a
        // success whose text cannot be read leaves the upload's fate open.
        const accepted = status >= 200 && status < 300;
        reject(new UploadError(`Upload error: ${status}`, accepted && sentCompletely, status));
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
      else reject(new UploadError(detailText(answer.detail) ?? `Upload error: ${status}`, undefined, status));
    };
    // As the fetch wrapper does: a refused token reaches the session layer before the caller.
    xhr.onload = () => {
      if (token) void noteTokenAnswer(token, xhr.status).then(answered);
      else answered();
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
