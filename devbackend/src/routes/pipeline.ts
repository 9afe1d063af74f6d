// The document pipeline of a case: uploads, staged processing, retries and dismissals,
// processing traces, OCR review decisions, intelligence and briefing runs, integrity counts.
import type { FastifyInstance, FastifyRequest } from 'fastify';
import type { MultipartFile } from '@fastify/multipart';
import {
  NO_BODY,
  boolean,
  nullable,
  object,
  oneOf,
  schemaRefusal,
  text,
  type Schema,
  type SchemaTypes,
} from '../bodySchema.js';
import { requireUser, type Context } from '../context.js';
import { HttpError, fail } from '../http.js';
import { assertWrite } from '../store/access.js';
import {
  DOCUMENT_SOURCES,
  contentDigest,
  documentFromUpload,
  failures,
  integrity,
  integrityBreakdown,
  isEmptyOcr,
  isRetryEligible,
  pipelineCounts,
  retriesUsedUp,
  retryLimit,
  typeRefusal,
} from '../store/files.js';
import {
  BRIEF_MS,
  EXTRACT_PER_DOCUMENT_MS,
  advance,
  currentStage,
  findDocument,
  retryFiles,
  runningWorkflow,
  processAtOnce,
  startProcessing,
  startWorkflow,
  workflowNow,
} from '../store/processing.js';
import { caseDocumentRows } from '../store/records.js';
import { storeDocument, type State } from '../store/state.js';
import type { DocumentRow } from '../store/types.js';
import { caseIdOfText, caseScope, documentScope, namedCase, queryText } from './scope.js';

interface UploadForm<F> {
  file: { filename: string; mimetype: string; bytes: Buffer } | null;
  fields: F;
}

const TYPE_KEY = /^[a-z0-9_]{2,80}$/;

/** The fields beside an upload's file. */
const UPLOAD_FIELDS = object(
  { case_id: text({ pattern: /^[1-9]\d{0,15}$/, refusal: 'case_id must be a positive integer' }) },
  {
    source: oneOf(DOCUMENT_SOURCES, { refusal: `source must be one of ${DOCUMENT_SOURCES.join(', ')}` }),
    mode: oneOf(['stage', 'process'], { refusal: 'mode must be "stage" or "process"' }),
    allow_overwrite: oneOf(['true', 'false'], { refusal: 'allow_overwrite must be "true" or "false"' }),
  },
);

const REVIEW = object(
  { approved: boolean({ refusal: 'approved must be true or false' }) },
  {
    corrections: nullable(
      object(
        {},
        {
          document_type: text({
            pattern: TYPE_KEY,
            refusal: 'corrections.document_type must be a document type key',
          }),
        },
        { refusal: 'corrections must be an object or null' },
      ),
    ),
  },
);

const tooLargeFile = (limitMb: number) => `File is too large: the limit is ${limitMb} MB.`;

async function fileBytes(file: MultipartFile, limitMb: number): Promise<Buffer> {
  try {
    return await file.toBuffer();
  } catch (error) {
    if ((error as { statusCode?: number }).statusCode === 413) fail(413, tooLargeFile(limitMb));
    throw error;
  }
}

// What the form limits (server.ts) answer, in words of this route.
const FORM_LIMITS: Record<string, [number, string]> = {
  FST_FILES_LIMIT: [422, 'Send exactly one file, in the field "file"'],
  FST_FIELDS_LIMIT: [413, 'The form has too many fields'],
  FST_PARTS_LIMIT: [413, 'The form has too many parts'],
};

/** A failure of reading the form as a 4xx with a detail: a form cut short or not one at all is a 400. */
function formFailure(error: unknown, limitMb: number): never {
  if (error instanceof HttpError) throw error;
  const { statusCode, code, message } = error as { statusCode?: number; code?: string; message?: string };
  const limit = FORM_LIMITS[code ?? ''];
  if (limit) fail(...limit);
  if (code === 'FST_REQ_FILE_TOO_LARGE') fail(413, tooLargeFile(limitMb));
  if (statusCode && statusCode >= 400 && statusCode < 500) fail(statusCode, message ?? 'Bad request');
  fail(400, `The upload is not a complete multipart form: ${message ?? 'unreadable'}`);
}

/**
 * The upload's form: its one file and its text fields, each given once and checked against the
 * call's `fields`.
 */
export async function readUploadForm<F>(
  request: FastifyRequest,
  limitMb: number,
  fields: Schema<F>,
): Promise<UploadForm<F>> {
  if (!request.isMultipart()) fail(415, 'The upload must be a multipart form');
  const form: UploadForm<Map<string, string>> = { file: null, fields: new Map() };
  try {
    for await (const part of request.parts({ limits: { fileSize: limitMb * 1024 * 1024 } })) {
      if (part.type === 'file') {
        const file = part as MultipartFile;
        if (file.fieldname !== 'file' || form.file) {
          await fileBytes(file, limitMb);
          fail(422, 'Send exactly one file, in the field "file"');
        }
        form.file = {
          filename: file.filename,
          mimetype: file.mimetype,
          bytes: await fileBytes(file, limitMb),
        };
      } else {
        if (part.valueTruncated) fail(413, `The form field "${part.fieldname}" is too long`);
        if (form.fields.has(part.fieldname))
          fail(400, `The form field "${part.fieldname}" is given more than once`);
        form.fields.set(part.fieldname, String(part.value));
      }
    }
  } catch (error) {
    formFailure(error, limitMb);
  }
  const given = Object.fromEntries(form.fields);
  const valid = request.compileValidationSchema(fields);
  if (!valid(given)) fail(422, schemaRefusal(valid.errors ?? [], 'form'));
  return { file: form.file, fields: given as F };
}

const MAX_FILENAME = 255;
// Past this, what follows the last "." is part of the name rather than its type.
const MAX_EXTENSION = 16;

/**
 * The stored file name: its last path segment, without control characters, of at most 255
 * characters. A longer name is cut in its stem, so it keeps the extension its type is read from.
 */
export function cleanFilename(name: string): string {
  const base = name.split(/[\\/]/).pop() ?? '';
  const printable = [...base].filter((ch) => ch.charCodeAt(0) > 0x1f && ch.charCodeAt(0) !== 0x7f).join('');
  const chars = [...printable.trim()];
  if (chars.length <= MAX_FILENAME) return chars.join('');
  const dot = chars.lastIndexOf('.');
  const extension = dot > 0 && chars.length - dot <= MAX_EXTENSION ? chars.slice(dot) : [];
  return (
    chars
      .slice(0, MAX_FILENAME - extension.length)
      .join('')
      .trimEnd() + extension.join('')
  );
}

function traceStatus(doc: DocumentRow): string {
  switch (doc.file_state) {
    case 'staged':
    case 'queued':
      return 'queued';
    case 'processing':
      return 'processing';
    case 'complete':
    case 'skipped':
      return 'complete';
    case 'failed':
    case 'junk':
    case 'dismissed':
      return 'failed';
  }
}

const isRefusedVersion = (doc: DocumentRow) =>
  doc.supersedes_id !== null && doc.supersession_refused && doc.file_state === 'skipped';

function indexingStatus(doc: DocumentRow): string {
  if (doc.supersedes_id !== null && doc.file_state === 'processing') return 'supersession_pending';
  if (isRefusedVersion(doc)) return 'supersession_refused';
  if (doc.has_chunks) return 'queryable';
  if (doc.non_text || (doc.file_state === 'complete' && !doc.text_extracted)) return 'no_text';
  return 'not_indexed';
}

function uploadResult(doc: DocumentRow, status: string, extra: Record<string, unknown> = {}) {
  return {
    status,
    document_id: doc.id,
    filename: doc.filename,
    document_type: doc.document_type,
    ai_doc_class: doc.ai_doc_class,
    text_extracted: doc.text_extracted,
    requires_attention: doc.requires_attention,
    extraction_scheduled: false,
    ...extra,
  };
}

/**
 * What the case already holds of an upload: the same content is skipped, and so is the same
 * name unless overwriting is allowed, in which case the upload replaces that document.
 */
function onFileMatch(
  state: State,
  caseId: number,
  sha256: string,
  filename: string,
  allowOverwrite: boolean,
): { skipped: Record<string, unknown> | null; replaces: DocumentRow | undefined } {
  const onFile = caseDocumentRows(state, caseId).filter((d) => d.file_state !== 'dismissed');
  const sameContent = onFile.find((d) => d.sha256 === sha256);
  if (sameContent)
    return {
      skipped: {
        status: 'skipped',
        existing_document_id: sameContent.id,
        existing_filename: sameContent.filename,
        duplicate_match: 'content',
        overwrite_allowed: false,
        detail: `The same file is already on file as "${sameContent.filename}".`,
      },
      replaces: undefined,
    };
  const sameName = onFile.find((d) => d.filename.toLowerCase() === filename.toLowerCase());
  if (sameName && !allowOverwrite)
    return {
      skipped: {
        status: 'skipped',
        existing_document_id: sameName.id,
        existing_filename: sameName.filename,
        duplicate_match: 'filename',
        overwrite_allowed: true,
        detail: `A document named "${sameName.filename}" is already on file. Upload it as an updated version to replace it.`,
      },
      replaces: undefined,
    };
  return { skipped: null, replaces: sameName };
}

export function pipelineRoutes(server: FastifyInstance, ctx: Context): void {
  const app = server.withTypeProvider<SchemaTypes>();
  const none = { schema: { body: NO_BODY } };

  app.post('/api/pipeline/upload', async (request, reply) => {
    const user = await requireUser(ctx, request);
    assertWrite(user);
    const form = await readUploadForm(request, ctx.settings.uploadLimitMb, UPLOAD_FIELDS);
    const caseId = caseIdOfText(form.fields.case_id);
    const state = ctx.store.state;
    advance(state);
    const c = namedCase(ctx, user, caseId);
    const source = form.fields.source ?? 'Manual_Upload';
    const { mode } = form.fields;
    const allowOverwrite = form.fields.allow_overwrite === 'true';
    if (!form.file) fail(422, 'No file was sent, in the field "file"');
    const filename = cleanFilename(form.file.filename);
    if (!filename) fail(422, 'The file has no name');
    if (form.file.bytes.length === 0) fail(422, `The file is empty (0 bytes): ${filename}`);
    const refusal = typeRefusal(filename, form.file.mimetype);
    if (refusal) fail(415, refusal);

    const bytes = new Uint8Array(form.file.bytes);
    const sha256 = contentDigest(bytes);
    // Checked before the file is read, so a duplicate is answered without opening it.
    const before = onFileMatch(state, c.id, sha256, filename, allowOverwrite);
    if (before.skipped) return reply.code(200).send(before.skipped);
    const now = workflowNow(state);
    const doc = await documentFromUpload(c.id, filename, bytes, sha256, source, now);
    // Checked again: another upload may have landed while the file was read.
    const match = onFileMatch(state, c.id, sha256, filename, allowOverwrite);
    if (match.skipped) return reply.code(200).send(match.skipped);
    if (match.replaces) doc.supersedes_id = match.replaces.id;
    storeDocument(state, doc);

    if (mode === 'stage') {
      doc.file_state = 'staged';
      const position = caseDocumentRows(state, c.id).filter((d) => d.file_state === 'staged').length;
      return reply.code(201).send(uploadResult(doc, 'staged', { queue_position: position }));
    }
    if (mode === 'process') {
      startProcessing(doc, now);
      return reply.code(201).send(uploadResult(doc, 'processing'));
    }
    // Without a mode the file is processed before the answer.
    processAtOnce(state, doc, now);
    const failed = doc.file_state === 'failed';
    return reply
      .code(201)
      .send(uploadResult(doc, failed ? 'failed' : 'complete', failed ? { error_message: doc.error } : {}));
  });

  app.post('/api/pipeline/queue/process-staged', none, async (request) => {
    const user = await requireUser(ctx, request);
    assertWrite(user);
    const c = namedCase(ctx, user, caseIdOfText(queryText(request, 'case_id')));
    const staged = caseDocumentRows(ctx.store.state, c.id).filter((d) => d.file_state === 'staged');
    const now = workflowNow(ctx.store.state);
    for (const doc of staged) startProcessing(doc, now);
    return { processed: staged.length, failed: 0 };
  });

  app.post('/api/pipeline/queue/:documentId/retry', none, async (request) => {
    const { doc } = await documentScope(ctx, request, true);
    if (doc.file_state === 'dismissed')
      return {
        ok: false,
        status: 'dismissed',
        detail: 'This document was dismissed; upload a new source file instead.',
      };
    if (isEmptyOcr(doc) || doc.queue_legacy) {
      // Text recovery and indexing run at once from the stored file, for a file that came back
      // without text and for a legacy row that no worker would ever pick up.
      Object.assign(doc, {
        file_state: 'complete',
        stage: 'complete',
        queue_legacy: false,
        text_extracted: true,
        has_chunks: true,
        chunk_count: Math.max(1, (doc.page_count ?? 1) * 3),
        completed_at: doc.completed_at ?? new Date().toISOString(),
      });
      return { ok: true, status: 'reprocessing', work: 'ocr_reindex', chunks_indexed: doc.chunk_count };
    }
    if (doc.file_state === 'staged') {
      // "Process" of one staged upload.
      startProcessing(doc, Date.now());
      return { ok: true, status: 'reprocessing', detail: 'Processing started' };
    }
    if (doc.file_state !== 'failed' && doc.file_state !== 'junk')
      return {
        ok: false,
        status: 'not_implemented',
        detail: 'This document is not in a failed state; upload a new source file to replace it.',
      };
    if (doc.damaged)
      return {
        ok: false,
        status: 'failed',
        reason: 'damaged',
        detail: 'The stored file is damaged; upload a new source file.',
      };
    if (retriesUsedUp(doc))
      return {
        ok: false,
        status: 'needs_decision',
        detail: `Document #${doc.id} reached its limit of ${retryLimit(doc)} retries — dismiss it or upload a new source file.`,
      };
    doc.retry_count += 1;
    startProcessing(doc, workflowNow(ctx.store.state));
    return { ok: true, status: 'reprocessing', detail: 'Retry started' };
  });

  app.post('/api/pipeline/queue/:documentId/dismiss', none, async (request) => {
    const { doc } = await documentScope(ctx, request, true);
    if (doc.file_state !== 'failed' && doc.file_state !== 'junk')
      fail(409, 'Only failed or junk documents can be dismissed');
    doc.file_state = 'dismissed';
    return { ok: true, status: 'dismissed', document_id: doc.id };
  });

  app.get('/api/pipeline/trace/:documentId', async (request) => {
    const { doc } = await documentScope(ctx, request);
    const now = workflowNow(ctx.store.state);
    return {
      status: traceStatus(doc),
      stage: currentStage(doc, now),
      filename: doc.filename,
      error: doc.error,
      retry_count: doc.retry_count,
      case_id: doc.case_id,
      document_type: doc.document_type ?? doc.ai_doc_class,
      review_state: {
        needs_review: !doc.text_extracted || doc.requires_attention,
        text_extracted: doc.text_extracted,
      },
      timestamps: {
        created_at: doc.created_at,
        ...(doc.processing_started_at ? { started_at: doc.processing_started_at } : {}),
        ...(doc.completed_at ? { completed_at: doc.completed_at } : {}),
      },
      indexing: { status: indexingStatus(doc), chunk_count: doc.chunk_count },
      intelligence: { status: doc.intelligence_status },
      supersession:
        doc.supersedes_id === null
          ? null
          : {
              status:
                doc.file_state === 'complete'
                  ? 'applied'
                  : isRefusedVersion(doc)
                    ? 'refused'
                    : 'not_applicable',
            },
      queryable: doc.file_state === 'complete' && doc.has_chunks,
    };
  });

  app.patch('/api/pipeline/review/:documentId', { schema: { body: REVIEW } }, async (request) => {
    const { doc } = await documentScope(ctx, request, true);
    const { body } = request;
    const type = body.corrections?.document_type;
    // The service keeps the classifier's type beside the confirmed one.
    if (type !== undefined) doc.confirmed_document_type = type;
    else if (body.approved) doc.confirmed_document_type = doc.document_type ?? doc.ai_doc_class;
    Object.assign(doc, {
      review_pending: false,
      requires_attention: body.approved ? false : doc.requires_attention,
    });
    return { ok: true, document_id: doc.id, approved: body.approved };
  });

  app.post('/api/pipeline/case/:id/extract', none, async (request) => {
    const { user, c } = await caseScope(ctx, request, true);
    const state = ctx.store.state;
    const counts = pipelineCounts(state, c.id);
    const running = runningWorkflow(state, 'extract', c.id);
    const pending = {
      retryable_pending_docs: counts.retryable_pending_docs,
      pending_docs: counts.pending_docs,
    };
    if (running) return { status: 'already_running', workflow_id: running.id, ...pending };
    if (counts.ingesting)
      return {
        status: 'blocked',
        workflow_id: null,
        detail: 'Documents are still being ingested',
        ...pending,
      };
    if (counts.pending_ids.length === 0) return { status: 'no_work', workflow_id: null, ...pending };
    const duration = counts.pending_ids.length * EXTRACT_PER_DOCUMENT_MS + 500;
    const workflow = startWorkflow(state, 'extract', c.id, user.id, duration, Date.now(), counts.pending_ids);
    return { status: 'started', workflow_id: workflow.id, ...pending };
  });

  app.post('/api/pipeline/case/:id/brief', none, async (request) => {
    const { user, c } = await caseScope(ctx, request, true);
    const state = ctx.store.state;
    const running = runningWorkflow(state, 'brief', c.id);
    if (running) return { status: 'already_running', workflow_id: running.id };
    if (!caseDocumentRows(state, c.id).some((d) => d.text_extracted))
      fail(409, 'No documents with text to brief from yet');
    return {
      status: 'started',
      workflow_id: startWorkflow(state, 'brief', c.id, user.id, BRIEF_MS, Date.now()).id,
    };
  });

  app.get('/api/pipeline/case/:id/status', async (request) => {
    const { c } = await caseScope(ctx, request);
    const state = ctx.store.state;
    const workflowId = queryText(request, 'workflow_id');
    const workflow = workflowId
      ? state.workflows.find((w) => w.id === workflowId && w.case_id === c.id)
      : undefined;
    const { pending_ids: _ids, ingesting: _ingesting, ...counts } = pipelineCounts(state, c.id);
    return {
      ...counts,
      workflow_status: workflowId
        ? { workflow_id: workflowId, status: workflow?.status ?? 'not_found' }
        : null,
      has_briefing: Boolean(c.case_briefing),
    };
  });

  app.post('/api/pipeline/case/:id/retry-failed', none, async (request) => {
    const { user, c } = await caseScope(ctx, request, true);
    const state = ctx.store.state;
    const running = runningWorkflow(state, 'retry_failed', c.id);
    if (running) {
      const queued = running.document_ids.filter(
        (id) => findDocument(state, id)?.file_state === 'processing',
      );
      return { queued: queued.length, already_running: true };
    }
    const eligible = caseDocumentRows(state, c.id).filter(isRetryEligible);
    if (eligible.length === 0) return { queued: 0, already_running: false };
    retryFiles(state, 'retry_failed', c.id, user.id, eligible);
    return { queued: eligible.length, already_running: false };
  });

  app.get('/api/pipeline/case/:id/integrity', async (request) => {
    const { c } = await caseScope(ctx, request);
    return integrity(ctx.store.state, c.id);
  });

  app.get('/api/pipeline/case/:id/integrity/breakdown', async (request) => {
    const { c } = await caseScope(ctx, request);
    return integrityBreakdown(ctx.store.state, c.id);
  });

  app.get('/api/pipeline/case/:id/failures', async (request) => {
    const { c } = await caseScope(ctx, request);
    return failures(ctx.store.state, c.id);
  });
}
