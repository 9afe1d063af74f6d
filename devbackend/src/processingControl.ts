// The test control surface's hold on a document's processing: a document filed into a case that
// processes the way the test says (the stage it fails at, whether its enrichment fails, the
// document it updates) and moves from stage to stage only when the test moves it.
import type { FastifyInstance } from 'fastify';
import type { Context } from './context.js';
import { bodyOf, namedTestDocument } from './caseControl.js';
import {
  PROCESSING_STAGES,
  advance,
  currentStage,
  findDocument,
  startProcessing,
  workflowNow,
} from './store/processing.js';

// Long enough that real time never moves a held document to its next stage during a test.
const HELD_PROCESSING_MS = 24 * 60 * 60 * 1000;
const STAGE_KEYS = PROCESSING_STAGES.map(([key]) => key);

/** The middle of a stage's share of the processing time, so a small drift stays in it. */
function stageMiddle(stage: string): number {
  const at = STAGE_KEYS.indexOf(stage);
  const start = at === 0 ? 0 : PROCESSING_STAGES[at - 1]![1];
  return (start + PROCESSING_STAGES[at]![1]) / 2;
}

export function installProcessingControl(app: FastifyInstance, ctx: Context): void {
  app.post('/__control/cases/:id/processing', async (request, reply) => {
    const state = ctx.store.state;
    const caseId = Number((request.params as { id: string }).id);
    if (!state.cases.some((c) => c.id === caseId)) return reply.code(404).send({ detail: 'No such case' });
    const body = bodyOf(request.body);
    const { filename, fails_at: failsAt, error, retry_count: retries, replaces } = body;
    if (failsAt !== undefined && !STAGE_KEYS.includes(failsAt as string))
      return reply.code(400).send({ detail: `fails_at must be one of ${STAGE_KEYS.join(', ')}` });
    if (error !== undefined && typeof error !== 'string')
      return reply.code(400).send({ detail: 'error must be text' });
    if (retries !== undefined && !(Number.isSafeInteger(retries) && (retries as number) >= 0))
      return reply.code(400).send({ detail: 'retry_count must be a whole number' });
    const replaced = replaces === undefined ? undefined : findDocument(state, replaces as number);
    if (replaces !== undefined && replaced?.case_id !== caseId)
      return reply.code(400).send({ detail: 'replaces must name a document of the case' });

    const doc = namedTestDocument(state, caseId, filename, 'Followed upload.pdf');
    const name = doc.filename;
    Object.assign(doc, {
      created_at: new Date().toISOString(),
      page_count: 2,
      pages: [`${name}\n\nFollowed through processing by the test.`, 'Page 2 of 2'],
      retry_count: (retries as number | undefined) ?? 0,
      fails_at: failsAt === undefined ? null : { stage: failsAt as string, error: (error as string) ?? null },
      enrichment_fails: body.enrichment_fails === true,
      supersedes_id: replaced?.id ?? null,
      supersession_refused: body.refused === true,
    });
    startProcessing(doc, workflowNow(state), HELD_PROCESSING_MS);
    state.documents.push(doc);
    return { document_id: doc.id };
  });

  // Moves a processing document on to the given stage ("complete" ends its processing).
  app.post('/__control/documents/:id/processing', async (request, reply) => {
    const state = ctx.store.state;
    const doc = findDocument(state, Number((request.params as { id: string }).id));
    if (!doc) return reply.code(404).send({ detail: 'No such document' });
    const { stage } = bodyOf(request.body);
    if (stage !== 'complete' && !STAGE_KEYS.includes(stage as string))
      return reply.code(400).send({ detail: `stage must be one of ${STAGE_KEYS.join(', ')} or complete` });
    if (doc.file_state !== 'processing' || doc.ready_at === null || !doc.processing_started_at)
      return reply.code(409).send({ detail: 'The document is not processing' });
    const now = workflowNow(state);
    const total = doc.ready_at - Date.parse(doc.processing_started_at);
    const started = stage === 'complete' ? now - total : now - stageMiddle(stage as string) * total;
    doc.processing_started_at = new Date(started).toISOString();
    doc.ready_at = started + total;
    advance(state, now);
    return { file_state: doc.file_state, stage: currentStage(doc, now) };
  });
}
