// The workflow service: drafting templates, their runs per case, run status, retry, removal
// and the Word document of a finished run. Runs are seen and changed only on cases the caller
// may see; only writers start, retry or remove them.
import type { FastifyInstance, FastifyRequest } from 'fastify';
import { NO_BODY, object, type Schema, type SchemaTypes } from '../bodySchema.js';
import { requireUser, type Context } from '../context.js';
import { fail, pathId } from '../http.js';
import { assertWrite, caseForUser, visibleCases } from '../store/access.js';
import { DOCX_TYPE, docxOf } from '../store/docx.js';
import type { UserRow, WorkflowRunRow, WorkflowTemplateRow } from '../store/types.js';
import {
  WORKFLOW_TEMPLATES,
  advanceRun,
  retryRun,
  runRecord,
  runStage,
  runsOfCases,
  startRun,
  templateById,
} from '../store/workflowRuns.js';
import { caseIdOfText, queryText } from './scope.js';

const CASE_ID_REFUSAL = 'case_id must be a positive integer';
// A run's inputs name its case, as text (as the client sends it) or as a number.
const CASE_ID: Schema<string | number> = { type: ['string', 'integer'], refusal: CASE_ID_REFUSAL };
const RUN = object({
  inputs: object({ case_id: CASE_ID }, {}, { refusal: 'inputs must be an object naming the case_id' }),
});

function contentDisposition(template: WorkflowTemplateRow | undefined): string | null {
  const disposition = template?.disposition;
  if (!disposition || disposition.kind === 'none') return null;
  return disposition.kind === 'quoted'
    ? `attachment; filename="${disposition.filename}"`
    : `attachment; filename=${disposition.filename}`;
}

export function workflowRoutes(server: FastifyInstance, ctx: Context): void {
  const app = server.withTypeProvider<SchemaTypes>();
  /** The run of the route's `:runId`, on a case the user may see. */
  async function runScope(
    request: FastifyRequest,
    write = false,
  ): Promise<{ user: UserRow; run: WorkflowRunRow }> {
    const user = await requireUser(ctx, request);
    const id = pathId((request.params as { runId?: unknown }).runId, 'Workflow run not found');
    const run = ctx.store.state.workflowRuns.find((r) => r.run_id === id);
    if (!run) fail(404, 'Workflow run not found');
    caseForUser(ctx.store.state, user, run.case_id);
    if (write) assertWrite(user);
    return { user, run };
  }

  app.get('/api/workflows/templates', async (request) => {
    await requireUser(ctx, request);
    return WORKFLOW_TEMPLATES.map(({ id, title, description, category }) => ({
      id,
      title,
      description,
      category,
    }));
  });

  app.post('/api/workflows/templates/:templateId/run', { schema: { body: RUN } }, async (request) => {
    const user = await requireUser(ctx, request);
    const template = templateById(String((request.params as { templateId: string }).templateId));
    if (!template) fail(404, 'Workflow template not found');
    const c = caseForUser(ctx.store.state, user, caseIdOfText(String(request.body.inputs.case_id)));
    assertWrite(user);
    const run = startRun(ctx.store.state, c, template, user);
    return { run_id: run.run_id, status: run.status };
  });

  app.get('/api/workflows/runs', async (request) => {
    const user = await requireUser(ctx, request);
    const state = ctx.store.state;
    const caseIdText = queryText(request, 'case_id');
    const caseIds =
      caseIdText === undefined
        ? new Set(visibleCases(state, user).map((c) => c.id))
        : new Set([caseForUser(state, user, caseIdOfText(caseIdText)).id]);
    const runs = runsOfCases(state, caseIds);
    const answer = runs.map(runRecord);
    for (const run of runs) advanceRun(state, run);
    return answer;
  });

  app.get('/api/workflows/runs/:runId/status', async (request) => {
    const { run } = await runScope(request);
    const answer = { status: run.status, stage: runStage(run), error: run.error };
    advanceRun(ctx.store.state, run);
    return answer;
  });

  app.post('/api/workflows/runs/:runId/retry', { schema: { body: NO_BODY } }, async (request) => {
    const { run } = await runScope(request, true);
    if (run.status !== 'failed') fail(409, 'Only a failed run can be retried');
    return retryRun(run);
  });

  app.delete('/api/workflows/runs/:runId', { schema: { body: NO_BODY } }, async (request, reply) => {
    const { run } = await runScope(request, true);
    if (run.status === 'queued' || run.status === 'running')
      fail(409, 'A running workflow cannot be removed');
    const state = ctx.store.state;
    state.workflowRuns = state.workflowRuns.filter((r) => r !== run);
    return reply.code(204).send();
  });

  app.get('/api/workflows/runs/:runId/download', async (request, reply) => {
    const { run } = await runScope(request);
    if (run.status !== 'complete') fail(409, 'Only a finished run has a document');
    const disposition = contentDisposition(templateById(run.template_id));
    if (disposition) reply.header('Content-Disposition', disposition);
    return reply.type(DOCX_TYPE).send(Buffer.from(docxOf(run.output ?? '')));
  });
}
