// The upload panel's records and pure rules: which files are taken, what each item shows and
// how a batch is summed up.
import { typeLabel } from '../documents';
import type { UploadResult } from '../pipeline';

export const ACCEPTED_UPLOAD_MIME_TYPES: readonly string[] = Object.freeze([
  'application/pdf',
  'image/png',
  'image/jpeg',
  'image/tiff',
  'application/msword',
  'application/vnd.openxmlformats-officedocument.wordprocessingml.document',
  'application/vnd.ms-outlook',
]);
export const ACCEPTED_UPLOAD_EXTENSIONS: readonly string[] = Object.freeze([
  '.pdf',
  '.png',
  '.jpg',
  '.jpeg',
  '.tif',
  '.tiff',
  '.doc',
  '.docx',
  '.msg',
]);
export const MAX_UPLOAD_MB = 100;
export const MAX_UPLOAD_BYTES = MAX_UPLOAD_MB * 1024 * 1024;
export const UPLOAD_AUTO_DISMISS_MS = 6000;
export const TRACE_POLL_MS = 3000;
export const TRACE_DEADLINE_MS = 300_000;
export const TRACE_MAX_FAILURES = 5;

/**
 * A file the panel uploads: a browser file, or one whose bytes are read only when its turn
 * comes (a file of a desktop folder), so a large batch never sits in memory at once.
 */
export interface UploadSource {
  name: string;
  size: number;
  type: string;
  /** The file itself; a browser file is its own. */
  read?: () => Promise<File>;
}

export type UploadItemStatus =
  'pending' | 'uploading' | 'processing' | 'success' | 'unconfirmed' | 'skipped' | 'error';

export interface UploadItem {
  key: string;
  name: string;
  status: UploadItemStatus;
  progress: number;
  /**
   * Kept only while the item waits, could go again as an updated version, or did not go through
   * for a reason that may pass (no answer, a server error, a refused sign-in).
   */
  rawFile?: UploadSource | File;
  detail?: string;
  result?: UploadResult;
  processingStartedAt?: number;
  elapsedLabel?: string;
  overwriteError?: boolean;
}

/** The extension from the last full stop of the lower-cased name, else "". */
export function extensionOfName(name: string): string {
  const lower = name.toLowerCase();
  const dot = lower.lastIndexOf('.');
  return dot < 0 ? '' : lower.slice(dot);
}

/** Why a file is not uploaded, or null when it is. */
export function validateUploadFile(
  file: Pick<UploadSource, 'name' | 'size' | 'type'> | null | undefined,
): string | null {
  if (!file) return 'No file selected';
  if (file.size === 0)
    return 'File is empty (0 bytes). Please try again or use the file picker instead of drag-and-drop.';
  const type = file.type ?? '';
  const extension = extensionOfName(file.name ?? '');
  const typeOk = type === '' || ACCEPTED_UPLOAD_MIME_TYPES.includes(type);
  if (!typeOk && !ACCEPTED_UPLOAD_EXTENSIONS.includes(extension))
    return `File type "${type || extension || 'unknown'}" is not allowed. Accepted: PDF, PNG, JPEG, TIFF, DOC, DOCX, MSG.`;
  if (file.size > MAX_UPLOAD_BYTES)
    return `File is too large (${(file.size / 1024 / 1024).toFixed(1)} MB). Maximum size is ${MAX_UPLOAD_MB} MB.`;
  return null;
}

export function canUploadUpdatedVersion(item: UploadItem): boolean {
  return (
    item.status === 'skipped' &&
    item.rawFile !== undefined &&
    item.result?.duplicate_match === 'filename' &&
    item.result.overwrite_allowed === true
  );
}

/** A file that did not reach the server, kept so it can be sent again once the service is back. */
export function canSendAgain(item: UploadItem): boolean {
  return item.status === 'error' && item.rawFile !== undefined;
}

/** "42s", "1m 5s". */
export function elapsedText(ms: number): string {
  const seconds = Math.max(0, Math.round(ms / 1000));
  return seconds < 60 ? `${seconds}s` : `${Math.floor(seconds / 60)}m ${seconds % 60}s`;
}

export function uploadItemStatusText(item: UploadItem): string {
  switch (item.status) {
    case 'pending':
      return 'Waiting…';
    case 'uploading':
      return `Uploading… ${item.progress}%`;
    case 'processing':
      return `Processing — OCR and classification${item.elapsedLabel ? ` · ${item.elapsedLabel}` : ''}`;
    case 'success':
      if (item.result?.ai_doc_class) return typeLabel(item.result.ai_doc_class);
      return item.result?.text_extracted === false ? 'No text extracted' : 'Processed';
    case 'unconfirmed':
      return item.detail || 'Uploaded — still processing on the server';
    case 'skipped':
      return item.detail || 'Skipped';
    case 'error':
      return item.detail || 'Failed';
  }
}

export function countNoun(count: number, noun: string): string {
  return `${count} ${noun}${count === 1 ? '' : 's'}`;
}

export interface UploadOutcomes {
  success: number;
  unconfirmed: number;
  skipped: number;
  error: number;
  finished: number;
}

export function countUploadOutcomes(items: readonly UploadItem[]): UploadOutcomes {
  const count = (status: UploadItemStatus) => items.filter((item) => item.status === status).length;
  const outcomes = {
    success: count('success'),
    unconfirmed: count('unconfirmed'),
    skipped: count('skipped'),
    error: count('error'),
  };
  return {
    ...outcomes,
    finished: outcomes.success + outcomes.unconfirmed + outcomes.skipped + outcomes.error,
  };
}

export type OutcomeTone = 'green' | 'amber' | 'red';

export function batchTone(items: readonly UploadItem[]): OutcomeTone {
  const { success, unconfirmed, skipped, error } = countUploadOutcomes(items);
  if (error > 0 && error === items.length) return 'red';
  if (error > 0 || (success === 0 && unconfirmed + skipped > 0)) return 'amber';
  return 'green';
}

export function batchTitle(items: readonly UploadItem[]): string {
  if (items.length === 1) {
    const item = items[0]!;
    if (item.status === 'success') return 'Document processed successfully';
    if (item.status === 'unconfirmed') return 'Uploaded — still processing';
    if (item.status === 'skipped') {
      if (item.overwriteError) return 'Updated-version upload failed';
      return item.result?.existing_document_id !== undefined ? 'Duplicate — already exists' : 'File skipped';
    }
    return 'Upload failed';
  }
  const { success, unconfirmed, skipped, error } = countUploadOutcomes(items);
  const uploaded = success + unconfirmed;
  return [
    uploaded > 0
      ? `${countNoun(uploaded, 'document')} uploaded${unconfirmed > 0 ? ` (${unconfirmed} still processing)` : ''}`
      : '',
    skipped > 0 ? `${countNoun(skipped, 'item')} skipped` : '',
    error > 0 ? `${countNoun(error, 'upload')} failed` : '',
  ]
    .filter(Boolean)
    .join(' · ');
}

/** Whether a finished batch clears itself: nothing failed, unsettled or waiting for a decision. */
export function dismissesItself(items: readonly UploadItem[]): boolean {
  return !items.some(
    (item) => item.status === 'error' || item.status === 'unconfirmed' || canUploadUpdatedVersion(item),
  );
}

export const OUTCOME_MARKS: Partial<Record<UploadItemStatus, string>> = {
  success: 'OK',
  unconfirmed: 'Wait',
  skipped: 'Skip',
  error: 'Fail',
};
