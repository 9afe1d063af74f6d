// The test control surface's hold on cases and their durable work: a change to a case that its
// matter pulse shows, its action items, analysis answers that name the case wrongly, how a
// case's next workflow ends, and the clock the workflows run on.
import type { FastifyInstance } from 'fastify';
import type { Context } from './context.js';
import { blankDocument } from './seed/casefiles.js';
import { advance } from './store/processing.js';
import { nextId, type State } from './store/state.js';
import type { ActionItemRow, AnalysisBinding, WorkflowKind, WorkflowOutcome } from './store/types.js';

const WORKFLOW_KINDS: WorkflowKind[] = [
  'extract',
  'brief',
  'retry_failed',
  'portfolio_recovery',
  'review_cleanup',
  'intake_run',
];
const FAILED_ENDS: WorkflowOutcome['status'][] = ['failed', 'terminated', 'canceled', 'timed_out'];
// Only an intake run may continue as new, and only one into a new case names no case.
const INTAKE_ENDS: WorkflowOutcome['status'][] = [...FAILED_ENDS, 'continued_as_new'];
const ANALYSIS_BINDINGS = ['number', 'padded'];
const SNAPSHOT_BINDINGS = ['superseded_other_case', 'payload_other_case'];

type Body = Record<string, unknown>;
export const bodyOf = (body: unknown): Body =>
  body && typeof body === 'object' && !Array.isArray(body) ? (body as Body) : {};

/** A new document of the case under the name the test gave (else `fallback`), not yet stored. */
export function namedTestDocument(state: State, caseId: number, filename: unknown, fallback: string) {
  const name = typeof filename === 'string' && filename.trim() ? filename.trim() : fallback;
  const doc = blankDocument(
    nextId(state.documents, (d) => d.id),
    caseId,
  );
  Object.assign(doc, { filename: name, original_filename: name, ai_doc_class: 'correspondence' });
  return doc;
}

const isPositiveInteger = (value: unknown): value is number =>
  typeof value === 'number' && Number.isSafeInteger(value) && value > 0;

export function installCaseControl(app: FastifyInstance, ctx: Context): void {
  // A document filed into the case now, ready to read: the pulse's cursor moves with it. The
  // test may give its page texts (numbered paragraphs become passages the assistant can cite).
  app.post('/__control/cases/:id/documents', async (request, reply) => {
    const state = ctx.store.state;
    const id = Number((request.params as { id: string }).id);
    if (!state.cases.some((c) => c.id === id)) return reply.code(404).send({ detail: 'No such case' });
    const { filename, pages } = bodyOf(request.body);
    if (
      pages !== undefined &&
      !(Array.isArray(pages) && pages.length > 0 && pages.every((p) => typeof p === 'string'))
    )
      return reply.code(400).send({ detail: 'pages must be a list of page texts' });
    const now = new Date().toISOString();
    const doc = namedTestDocument(state, id, filename, 'Filed by the test.pdf');
    const name = doc.filename;
    const texts = (pages as string[] | undefined) ?? [
      `${name}\n\nFiled into the case by the test control surface.\n\nPage 1 of 1`,
    ];
    Object.assign(doc, {
      document_type: 'correspondence',
      created_at: now,
      completed_at: now,
      pages: texts,
      page_count: texts.length,
      text_extracted: true,
      has_chunks: true,
      chunk_count: 3 * texts.length,
    });
    state.documents.push(doc);
    return { document_id: doc.id };
  });

  // From now on the case's analysis answers name it wrongly (a field left out is bound rightly).
  app.post('/__control/cases/:id/analysis-binding', async (request, reply) => {
    const id = Number((request.params as { id: string }).id);
    if (!ctx.store.state.cases.some((c) => c.id === id))
      return reply.code(404).send({ detail: 'No such case' });
    const { analysis, snapshots } = bodyOf(request.body);
    if (analysis !== undefined && !ANALYSIS_BINDINGS.includes(analysis as string))
      return reply.code(400).send({ detail: `analysis must be one of ${ANALYSIS_BINDINGS.join(', ')}` });
    if (snapshots !== undefined && !SNAPSHOT_BINDINGS.includes(snapshots as string))
      return reply.code(400).send({ detail: `snapshots must be one of ${SNAPSHOT_BINDINGS.join(', ')}` });
    const binding = { analysis, snapshots } as AnalysisBinding;
    ctx.store.state.analysisBindings[id] = binding;
    return binding;
  });

  // The case's action items from now on, as given (a list of objects).
  app.post('/__control/cases/:id/action-items', async (request, reply) => {
    const id = Number((request.params as { id: string }).id);
    const c = ctx.store.state.cases.find((row) => row.id === id);
    if (!c) return reply.code(404).send({ detail: 'No such case' });
    const { items } = bodyOf(request.body);
    if (!Array.isArray(items) || !items.every((item) => item && typeof item === 'object'))
      return reply.code(400).send({ detail: 'items must be a list of action items' });
    c.action_items = items as ActionItemRow[];
    return { items };
  });

  // The next workflow of this kind on this case ends with the given status instead of completing.
  app.post('/__control/workflows/outcome', async (request, reply) => {
    const { kind, case_id: caseId, status } = bodyOf(request.body);
    const intake = kind === 'intake_run';
    if (
      !WORKFLOW_KINDS.includes(kind as WorkflowKind) ||
      !(isPositiveInteger(caseId) || (intake && caseId === null))
    )
      return reply.code(400).send({
        detail: `kind must be one of ${WORKFLOW_KINDS.join(', ')}; case_id a case id (null for an intake run into a new case)`,
      });
    const ends = intake ? INTAKE_ENDS : FAILED_ENDS;
    if (!ends.includes(status as WorkflowOutcome['status']))
      return reply.code(400).send({ detail: `status must be one of ${ends.join(', ')}` });
    ctx.store.state.workflowOutcomes.push({
      kind: kind as WorkflowKind,
      case_id: caseId as number | null,
      status: status as WorkflowOutcome['status'],
    });
    return { ok: true };
  });

  // From now on workflows move only when the test moves their clock.
  app.post('/__control/workflows/hold', async () => {
    const state = ctx.store.state;
    advance(state);
    state.workflowClock ??= Date.now();
    return { clock: new Date(state.workflowClock).toISOString() };
  });

  // The workflows' clock moves `ms` on (held from now on, when it was not), and they with it.
  app.post('/__control/workflows/advance', async (request, reply) => {
    const { ms } = bodyOf(request.body);
    if (!isPositiveInteger(ms)) return reply.code(400).send({ detail: 'ms must be a whole number above 0' });
    const state = ctx.store.state;
    advance(state);
    const running = state.workflows.filter((w) => w.status === 'running');
    state.workflowClock = (state.workflowClock ?? Date.now()) + ms;
    advance(state);
    return { workflows: running.map((w) => ({ workflow_id: w.id, status: w.status })) };
  });
}
