// One file's way through the upload: sent with progress, then followed by its trace until it is
// searchable, ending in the item's final state and whether the file reached the server.
import { perfMark, perfNow } from '../../lib/telemetry';
import { UploadError, uploadDocumentWithProgress, type DocumentTrace, type UploadResult } from '../pipeline';
import type { UploadItem, UploadSource } from './model';
import { waitUntilQueryable } from './waitUntilQueryable';

export interface UploadOutcome {
  patch: Partial<UploadItem>;
  /** The server holds the file (or may): the case record is refetched after the batch. */
  reached: boolean;
}

// The texts of a first upload and of an updated version differ; the rules do not.
const TEXTS = {
  first: {
    skipped: 'Duplicate — already exists',
    failed: 'Document processing failed',
    stillProcessing:
      'Uploaded — the server is still processing this document. It will appear in the list shortly; no need to re-upload.',
    notConfirmed:
      'Uploaded — the server has not confirmed that it was processed. Check the documents list before re-uploading.',
    staged:
      'Uploaded — waiting in the processing queue. It will appear in the list once processed; no need to re-upload.',
    mayFinish: 'It may still finish processing — check the documents list in a minute before re-uploading.',
  },
  updated: {
    skipped: 'Updated-version upload was refused',
    failed: 'Updated version failed during processing',
    stillProcessing:
      'Updated version uploaded — the server is still processing it. The prior version remains operative until processing succeeds.',
    notConfirmed:
      'Updated version uploaded — the server has not confirmed it yet. The prior version remains operative until it does.',
    staged:
      'Updated version uploaded — waiting in the processing queue. The prior version remains operative until it is processed.',
    mayFinish: 'The prior version remains operative unless the server confirms this update.',
  },
} as const;

function mergedWithTrace(answer: UploadResult, trace: DocumentTrace) {
  const type = trace.document_type ?? undefined;
  return {
    ...answer,
    status: 'complete',
    document_type: type ?? answer.document_type,
    ai_doc_class: type ?? answer.ai_doc_class,
    text_extracted: trace.review_state?.text_extracted,
    chunks_indexed: trace.indexing?.chunk_count,
  };
}

// Statuses of a refusal that says nothing about the file: the service or the sign-in may be back later.
const PASSING_STATUSES = new Set([401, 408, 429]);

/** No answer at all, a server error, or a refusal that is not about the file. */
function mayPass(error: unknown): boolean {
  if (!(error instanceof UploadError)) return false;
  const { status } = error;
  return status === undefined || status >= 500 || PASSING_STATUSES.has(status);
}

async function fileOf(source: UploadSource | File): Promise<File> {
  if (source instanceof File) return source;
  if (!source.read) throw new Error('The file cannot be read');
  return source.read();
}

export interface UploadOneOptions {
  caseId: number | string;
  /** An upload that replaces the same-named document on file. */
  updatedVersion: boolean;
  /** Progress and the moment all bytes are out, while the item is uploading. */
  onProgress: (percent: number) => void;
  /** The server took the file in and processes it: the wait for its trace begins. */
  onAccepted: () => void;
}

export async function uploadOne(
  item: UploadItem,
  { caseId, updatedVersion, onProgress, onAccepted }: UploadOneOptions,
): Promise<UploadOutcome> {
  const texts = updatedVersion ? TEXTS.updated : TEXTS.first;
  const start = perfNow();
  const telemetry = (metadata: Record<string, unknown>) =>
    perfMark(
      'document.upload_to_queryable',
      start,
      { case_id: Number(caseId), ...metadata, ...(updatedVersion ? { updated_version: true } : {}) },
      { always: true },
    );
  // An updated version that fails goes back to its offer, file and earlier answer kept.
  const failedUpdate = (message: string): UploadOutcome => ({
    patch: { status: 'skipped', detail: `Updated-version upload failed: ${message}`, overwriteError: true },
    reached: false,
  });

  let file: File;
  try {
    file = await fileOf(item.rawFile!);
  } catch (error) {
    const message = `Could not read the file: ${error instanceof Error ? error.message : String(error)}`;
    return updatedVersion
      ? failedUpdate(message)
      : { patch: { status: 'error', detail: message, rawFile: undefined }, reached: false };
  }

  let answer: UploadResult;
  try {
    answer = await uploadDocumentWithProgress(file, caseId, { onProgress, allowOverwrite: updatedVersion });
  } catch (error) {
    const message = error instanceof Error ? error.message : '';
    if (error instanceof UploadError && error.uploadComplete === true)
      return {
        patch: { status: 'unconfirmed', detail: `${message} ${texts.mayFinish}`, rawFile: undefined },
        reached: true,
      };
    if (updatedVersion) return failedUpdate(message || 'Upload failed');
    // A failure that may pass keeps the file, to be sent again once the service is back.
    const again = mayPass(error) ? item.rawFile : undefined;
    return { patch: { status: 'error', detail: message || 'Upload failed', rawFile: again }, reached: false };
  }

  if (answer.status === 'skipped') {
    return {
      patch: {
        status: 'skipped',
        detail: answer.detail || texts.skipped,
        result: answer,
        rawFile: answer.overwrite_allowed === true ? item.rawFile : undefined,
        overwriteError: false,
      },
      reached: false,
    };
  }
  if (answer.status === 'failed') {
    return {
      patch: {
        status: 'error',
        detail: answer.error_message || texts.failed,
        result: answer,
        rawFile: undefined,
      },
      reached: typeof answer.document_id === 'number',
    };
  }
  if (answer.status === 'processing' && typeof answer.document_id === 'number') {
    onAccepted();
    let wait;
    try {
      wait = await waitUntilQueryable(answer.document_id);
    } catch (error) {
      const message = error instanceof Error ? error.message : 'Processing failed';
      return updatedVersion
        ? { ...failedUpdate(message), reached: true }
        : { patch: { status: 'error', detail: message, result: answer, rawFile: undefined }, reached: true };
    }
    const trace = wait.timedOut ? null : wait.trace;
    telemetry({
      document_id: answer.document_id,
      chunk_count: trace?.indexing?.chunk_count ?? 0,
      document_type: trace?.document_type ?? answer.document_type ?? null,
      timed_out: wait.timedOut,
    });
    if (!trace)
      return {
        patch: { status: 'unconfirmed', detail: texts.stillProcessing, result: answer, rawFile: undefined },
        reached: true,
      };
    return {
      patch: {
        status: 'success',
        detail: undefined,
        result: mergedWithTrace(answer, trace),
        rawFile: undefined,
      },
      reached: true,
    };
  }

  telemetry({
    document_id: answer.document_id ?? answer.existing_document_id ?? null,
    upload_status: answer.status ?? null,
  });
  // Only a completed answer says the document was processed; a staged or unknown one has the
  // file stored but its outcome still open.
  if (answer.status === 'complete')
    return {
      patch: { status: 'success', detail: undefined, result: answer, rawFile: undefined },
      reached: true,
    };
  const detail = answer.status === 'staged' ? texts.staged : texts.notConfirmed;
  return { patch: { status: 'unconfirmed', detail, result: answer, rawFile: undefined }, reached: true };
}
