// Portfolio-wide pipeline work: intake holds, document recovery, classification clean-up,
// and cloud-folder intake. Open to the roles that may write; each sees its own cases only.
import { createHash } from 'node:crypto';
import type { FastifyInstance, FastifyRequest } from 'fastify';
import {
  NO_BODY,
  boolean,
  integer,
  nullable,
  number,
  object,
  oneOf,
  text,
  hasVisibleText,
  type SchemaTypes,
} from '../bodySchema.js';
import { requireUser, type Context } from '../context.js';
import { fail, pathId } from '../http.js';
import { caseForUser, visibleCases, visibleDocuments } from '../store/access.js';
import { isEmptyOcr, isRetryEligible, retriesUsedUp } from '../store/files.js';
import {
  BULK_RETRY_MS,
  INTAKE_RUN_MS,
  advance,
  retryFiles,
  intakeRunStatus,
  startProcessing,
  startWorkflow,
  workflowNow,
} from '../store/processing.js';
import { caseDocumentRows, documentsByCase } from '../store/records.js';
import { blankDocument } from '../seed/casefiles.js';
import { nextId, type State } from '../store/state.js';
import type { DocumentRow, IntakeHoldRow, UserRow, WorkflowKind } from '../store/types.js';
import { namedCase, writerOf } from './scope.js';

const FOLDER_ID = /^[A-Za-z0-9_-]{1,200}$/;

const isNeedsDecision = (d: DocumentRow) => d.file_state === 'failed' && !d.non_text && retriesUsedUp(d);

/** The running portfolio-wide workflow of the kind over any of these documents. */
function runningOver(state: State, kind: WorkflowKind, docs: readonly DocumentRow[]) {
  const ids = new Set(docs.map((d) => d.id));
  const running = state.workflows.find(
    (w) =>
      w.kind === kind &&
      w.case_id === null &&
      w.status === 'running' &&
      w.document_ids.some((id) => ids.has(id)),
  );
  // Another firm's share of the run stays out of the answer.
  return running && docs.filter((d) => running.document_ids.includes(d.id));
}

function holdFor(ctx: Context, request: FastifyRequest, user: UserRow): IntakeHoldRow {
  const id = pathId((request.params as { intakeId: string }).intakeId, 'Intake hold not found');
  const hold = ctx.store.state.intakeHolds.find((h) => h.intake_id === id);
  const mine = hold && (user.role === 'admin' || hold.firm_id === user.org_id);
  if (!hold || !mine) fail(404, 'Intake hold not found');
  if (hold.staging_status !== 'pending')
    fail(409, `Intake #${hold.intake_id} was already ${hold.staging_status}`);
  return hold;
}

/** Files the held document into the case and answers with the hold and the new document. */
function fileHold(state: State, hold: IntakeHoldRow, caseId: number) {
  const doc = blankDocument(
    nextId(state.documents, (d) => d.id),
    caseId,
  );
  const photo = hold.document_type === 'photograph';
  Object.assign(doc, {
    filename: hold.filename ?? `Intake ${hold.intake_id}.pdf`,
    original_filename: hold.filename ?? `Intake ${hold.intake_id}.pdf`,
    ai_doc_class: hold.document_type,
    source: 'Google_Drive',
    non_text: photo ? 'photograph' : null,
    content_type: photo ? 'image/jpeg' : 'application/pdf',
    page_count: 1,
    pages: photo
      ? null
      : [`${hold.filename ?? 'Intake document'}\n\nFiled from the intake holds.\n\nPage 1 of 1`],
  });
  state.documents.push(doc);
  startProcessing(doc, workflowNow(state));
  hold.staging_status = 'approved';
  hold.case_id = caseId;
  return {
    intake_id: hold.intake_id,
    staging_status: hold.staging_status,
    case_id: caseId,
    document_id: doc.id,
  };
}

function folderDigest(folderRef: string): number {
  return createHash('sha256').update(folderRef).digest().readUInt32BE(0);
}

const FOLDER = {
  source: oneOf(['google_drive'], { refusal: 'source must be "google_drive"' }),
  folder_ref: text({
    pattern: FOLDER_ID,
    refusal: 'folder_ref must be a folder id (letters, digits, "_" and "-")',
  }),
};
const CASE_ID = nullable(integer({ min: 1, refusal: 'case_id must be a positive integer' }));
const MANIFEST = object(FOLDER, {
  case_id: CASE_ID,
  margin_multiplier: nullable(
    number({ min: 1, max: 10, refusal: 'margin_multiplier must be a number from 1 to 10' }),
  ),
});
const RUN = object(FOLDER, {
  case_id: CASE_ID,
  claimant_name: nullable(text()),
  with_briefing: boolean({ refusal: 'with_briefing must be true or false' }),
});
const REASSIGN = object({ case_id: integer({ min: 1, refusal: 'case_id must be a positive integer' }) });
const RECOVERY = object({
  include_empty_ocr: boolean({ refusal: 'include_empty_ocr must be true or false' }),
});

/** The case an intake names, or null for a new one. */
function intakeCase(ctx: Context, user: UserRow, body: { case_id?: number | null }): number | null {
  return body.case_id === null || body.case_id === undefined ? null : namedCase(ctx, user, body.case_id).id;
}

function manifest(state: State, folderRef: string, caseId: number | null, margin: number) {
  const digest = folderDigest(folderRef);
  const files = 12 + (digest % 180);
  const pdfs = Math.round(files * 0.7);
  const photos = Math.round(files * 0.2);
  const other = files - pdfs - photos;
  const unsupported = Math.min(other, 1 + (digest % 3));
  const onFile = caseId === null ? [] : caseDocumentRows(state, caseId).slice(0, digest % 4);
  const internal = Math.round(pdfs * 0.045 * 100) / 100;
  const complexity = files > 120 ? 'high' : files > 50 ? 'medium' : 'low';
  return {
    file_count: files,
    total_bytes: files * (350_000 + (digest % 900_000)),
    supported_count: files - unsupported,
    unsupported: Array.from({ length: unsupported }, (_, i) => ({ name: `attachment-${i + 1}.zip` })),
    oversized: digest % 5 === 0 ? [{ name: 'Full site video.mp4' }] : [],
    scope: {
      complexity,
      estimated_minutes_low: Math.ceil(files / 12),
      estimated_minutes_high: Math.ceil(files / 5),
      ocr_likely_docs: Math.round(pdfs * 0.3),
      complexity_factors: [`${pdfs} PDFs`, `${photos} photographs`],
      risk_flags:
        complexity === 'high'
          ? [{ level: 'warning', message: 'Large folder: expect OCR on older scans' }]
          : [{ level: 'info', message: 'No risks found' }],
    },
    by_type: [
      { category: 'pdf', count: pdfs, bytes: pdfs * 600_000 },
      { category: 'image', count: photos, bytes: photos * 2_400_000 },
      { category: 'other', count: other, bytes: other * 90_000 },
    ],
    duplicate_candidates: onFile.map((d) => ({ name: d.filename, existing_document_id: d.id })),
    estimate: {
      extractable_docs: pdfs,
      internal_cost_usd: internal,
      client_price_usd: Math.round(internal * margin * 100) / 100,
      margin_multiplier: margin,
      assumptions: ['OCR on about a third of the PDFs', 'One intelligence pass per document'],
    },
  };
}

export function pipelineOpsRoutes(server: FastifyInstance, ctx: Context): void {
  const app = server.withTypeProvider<SchemaTypes>();
  const none = { schema: { body: NO_BODY } };

  app.post('/api/pipeline/staging/:intakeId/approve', none, async (request) => {
    const user = await writerOf(ctx, request);
    const hold = holdFor(ctx, request, user);
    if (hold.case_id === null)
      fail(409, `Intake #${hold.intake_id} has no case match — reassign it to a case`);
    caseForUser(ctx.store.state, user, hold.case_id);
    return fileHold(ctx.store.state, hold, hold.case_id);
  });

  app.post('/api/pipeline/staging/:intakeId/reassign', { schema: { body: REASSIGN } }, async (request) => {
    const user = await writerOf(ctx, request);
    const hold = holdFor(ctx, request, user);
    const c = namedCase(ctx, user, request.body.case_id);
    return fileHold(ctx.store.state, hold, c.id);
  });

  app.post('/api/pipeline/staging/:intakeId/reject', none, async (request) => {
    const user = await writerOf(ctx, request);
    const hold = holdFor(ctx, request, user);
    hold.staging_status = 'rejected';
    return { intake_id: hold.intake_id, staging_status: hold.staging_status };
  });

  app.get('/api/pipeline/portfolio/retry-preview', async (request) => {
    const user = await writerOf(ctx, request);
    const state = ctx.store.state;
    const byCase = documentsByCase(state);
    const cases = visibleCases(state, user)
      .map((c) => ({ c, files: byCase.get(c.id) ?? [] }))
      .filter(({ files }) => files.some((d) => isEmptyOcr(d) || isRetryEligible(d) || isNeedsDecision(d)));
    const all = cases.flatMap(({ files }) => files);
    return {
      totals: {
        empty_ocr_candidates: all.filter(isEmptyOcr).length,
        failures: all.filter(isRetryEligible).length,
        needs_decision: all.filter(isNeedsDecision).length,
        cases: cases.length,
      },
      cases: cases.map(({ c, files }) => ({
        case_id: c.id,
        case_caption: c.case_caption,
        needs_decision: files.filter(isNeedsDecision).length,
      })),
    };
  });

  app.post('/api/pipeline/portfolio/retry-failed', { schema: { body: RECOVERY } }, async (request) => {
    const user = await writerOf(ctx, request);
    const { body } = request;
    const state = ctx.store.state;
    const mine = visibleDocuments(state, user);
    const running = runningOver(state, 'portfolio_recovery', mine);
    if (running) return { cases: new Set(running.map((d) => d.case_id)).size, already_running: true };
    const docs = mine.filter((d) => isRetryEligible(d) || (body.include_empty_ocr && isEmptyOcr(d)));
    if (docs.length === 0) return { cases: 0, already_running: false };
    retryFiles(state, 'portfolio_recovery', null, user.id, docs);
    return { cases: new Set(docs.map((d) => d.case_id)).size, already_running: false };
  });

  app.get('/api/pipeline/review-queue/cleanup-preview', async (request) => {
    const user = await writerOf(ctx, request);
    const queue = visibleDocuments(ctx.store.state, user).filter(
      (d) => d.review_pending && d.file_state === 'complete',
    );
    const poorOcr = queue.filter((d) => d.requires_attention && d.text_extracted);
    return {
      reclassify: queue.filter((d) => d.classified_before_text && d.text_extracted).length,
      poor_ocr_clear_now: poorOcr.filter((d) => (d.classification_confidence ?? 0) >= 0.6).length,
      poor_ocr_pending_reclassify: poorOcr.filter((d) => (d.classification_confidence ?? 0) < 0.6).length,
      review_queue: queue.length,
    };
  });

  // The clean-up start says it is JSON but sends no body.
  app.post('/api/pipeline/review-queue/cleanup', none, async (request) => {
    const user = await writerOf(ctx, request);
    const state = ctx.store.state;
    const mine = visibleDocuments(state, user);
    const running = runningOver(state, 'review_cleanup', mine);
    if (running) return { queued: running.length, already_running: true };
    const docs = mine.filter(
      (d) =>
        d.review_pending &&
        d.file_state === 'complete' &&
        d.text_extracted &&
        (d.classified_before_text || (d.requires_attention && (d.classification_confidence ?? 0) >= 0.6)),
    );
    if (docs.length === 0) return { queued: 0, already_running: false };
    startWorkflow(
      state,
      'review_cleanup',
      null,
      user.id,
      BULK_RETRY_MS,
      Date.now(),
      docs.map((d) => d.id),
    );
    return { queued: docs.length, already_running: false };
  });

  app.post('/api/pipeline/intake/manifest', { schema: { body: MANIFEST } }, async (request) => {
    const user = await writerOf(ctx, request);
    const { body } = request;
    const caseId = intakeCase(ctx, user, body);
    const folderRef = body.folder_ref;
    const margin = body.margin_multiplier ?? 2.5;
    if (folderRef.toLowerCase().startsWith('notfound'))
      fail(404, 'Folder not found, or not shared with the intake service account');
    return manifest(ctx.store.state, folderRef, caseId, margin);
  });

  app.post('/api/pipeline/intake/run', { schema: { body: RUN } }, async (request) => {
    const user = await writerOf(ctx, request);
    const { body } = request;
    const caseId = intakeCase(ctx, user, body);
    const folderRef = body.folder_ref;
    const claimant =
      body.claimant_name && hasVisibleText(body.claimant_name) ? body.claimant_name.trim() : '';
    if (caseId === null && !claimant) fail(422, 'Name a claimant for a new case, or choose a case to add to');
    const state = ctx.store.state;
    const running = state.workflows.find(
      (w) => w.kind === 'intake_run' && w.status === 'running' && w.intake?.folder_ref === folderRef,
    );
    if (running)
      return {
        workflow_id: running.id,
        status: 'already_running',
        note: 'This folder is already being taken in.',
      };
    const workflow = startWorkflow(state, 'intake_run', caseId, user.id, INTAKE_RUN_MS, Date.now());
    workflow.intake = {
      folder_ref: folderRef,
      claimant_name: caseId === null ? claimant : null,
      with_briefing: body.with_briefing === true,
      file_count: Math.min(8, 3 + (folderDigest(folderRef) % 6)),
    };
    return {
      workflow_id: workflow.id,
      status: 'started',
      note: 'Every file is downloaded and processed end to end; the run continues if you leave this page.',
    };
  });

  app.get('/api/pipeline/intake/run/:workflowId', async (request) => {
    const user = await requireUser(ctx, request);
    const state = ctx.store.state;
    advance(state);
    const id = (request.params as { workflowId: string }).workflowId;
    const run = state.workflows.find((w) => w.kind === 'intake_run' && w.id === id);
    const mine = run && (user.role === 'admin' || run.started_by === user.id);
    if (!run || !mine) fail(404, 'Intake run not found');
    return { workflow_id: run.id, ...intakeRunStatus(run, workflowNow(state)) };
  });
}
