// The test control surface's hold on case submissions: why an approval's processing run does
// not start, and which report the silo probe gives.
import type { FastifyInstance } from 'fastify';
import type { Context } from './context.js';
import type { SiloHealthMode } from './store/state.js';

const SILO_MODES: SiloHealthMode[] = ['canned', 'empty', 'failing'];

export function installSubmissionControl(app: FastifyInstance, ctx: Context): void {
  app.post('/__control/submissions', async (request, reply) => {
    const body = (request.body ?? {}) as { batch_error?: unknown; silo_health?: unknown };
    const state = ctx.store.state;
    if (body.batch_error !== undefined) {
      if (body.batch_error !== null && typeof body.batch_error !== 'string')
        return reply.code(400).send({ detail: 'batch_error must be text or null' });
      state.submissionBatchError = body.batch_error;
    }
    if (body.silo_health !== undefined) {
      if (!SILO_MODES.includes(body.silo_health as SiloHealthMode))
        return reply.code(400).send({ detail: `silo_health must be one of ${SILO_MODES.join(', ')}` });
      state.siloHealth = body.silo_health as SiloHealthMode;
    }
    return { batch_error: state.submissionBatchError, silo_health: state.siloHealth };
  });
}
