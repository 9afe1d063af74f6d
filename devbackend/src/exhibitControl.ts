// The test control surface's hold on exhibit exports: how a case's next export ends.
import type { FastifyInstance } from 'fastify';
import type { Context } from './context.js';
import { setNextExportEnd, type ExportEnd } from './store/exhibitExports.js';

const ENDS: ExportEnd[] = ['completed', 'failed', 'expired', 'stalled'];

export function installExhibitControl(app: FastifyInstance, ctx: Context): void {
  app.post('/__control/exhibits/outcome', async (request, reply) => {
    const body = (request.body ?? {}) as { case_id?: unknown; status?: unknown; error?: unknown };
    const caseId = body.case_id;
    if (typeof caseId !== 'number' || !Number.isSafeInteger(caseId) || caseId < 1)
      return reply.code(400).send({ detail: 'case_id must be a case id' });
    if (!ENDS.includes(body.status as ExportEnd))
      return reply.code(400).send({ detail: `status must be one of ${ENDS.join(', ')}` });
    const error = typeof body.error === 'string' ? body.error : null;
    setNextExportEnd(ctx.store.state, caseId, body.status as ExportEnd, error);
    return { ok: true };
  });
}
