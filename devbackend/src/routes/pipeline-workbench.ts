// The workbench's reads: the processing queue, its statistics, the OCR review list and the
// intake holds. Writers only, each over the cases (and the firm's holds) they may see.
import type { FastifyInstance } from 'fastify';
import type { Context } from '../context.js';
import { fail } from '../http.js';
import { visibleDocuments } from '../store/access.js';
import { queueRow, queueStats, queuedDocuments, reviewDocuments, reviewItem } from '../store/queue.js';
import { queryLimit, queryText, writerOf } from './scope.js';

const STAGE_KEY = /^[a-z_]{1,40}$/;

export function pipelineWorkbenchRoutes(app: FastifyInstance, ctx: Context): void {
  app.get('/api/pipeline/queue', async (request) => {
    const user = await writerOf(ctx, request);
    const limit = queryLimit(request, 100, 500);
    const status = queryText(request, 'status');
    if (status !== undefined && !STAGE_KEY.test(status)) fail(422, 'status must be a stage key');
    const now = Date.now();
    const rows = queuedDocuments(visibleDocuments(ctx.store.state, user)).map((doc) => queueRow(doc, now));
    return (status ? rows.filter((row) => row.stage === status) : rows).slice(0, limit);
  });

  app.get('/api/pipeline/queue/stats', async (request) => {
    const user = await writerOf(ctx, request);
    return queueStats(visibleDocuments(ctx.store.state, user), Date.now());
  });

  app.get('/api/pipeline/review', async (request) => {
    const user = await writerOf(ctx, request);
    const limit = queryLimit(request, 50, 500);
    return reviewDocuments(visibleDocuments(ctx.store.state, user)).slice(0, limit).map(reviewItem);
  });

  app.get('/api/pipeline/staging', async (request) => {
    const user = await writerOf(ctx, request);
    return ctx.store.state.intakeHolds
      .filter((h) => user.role === 'admin' || (user.org_id !== null && h.firm_id === user.org_id))
      .map(({ intake_id, filename, staging_status, confidence, created_at }) => ({
        intake_id,
        filename,
        staging_status,
        confidence,
        created_at,
      }));
  });
}
