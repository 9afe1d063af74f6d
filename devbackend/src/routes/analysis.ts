// The case analyses: the statutory analysis with its sealed snapshots, and the insurance
// coverages recorded for the case.
import type { FastifyInstance } from 'fastify';
import type { Context } from '../context.js';
import { analysisAnswer, coverageRecords, snapshotAnswers } from '../store/analysis.js';
import { caseScope } from './scope.js';

export function analysisRoutes(app: FastifyInstance, ctx: Context): void {
  app.get('/api/cases/:id/labor-law-analysis', async (request) => {
    const { c } = await caseScope(ctx, request);
    return analysisAnswer(ctx.store.state, c);
  });

  app.get('/api/cases/:id/labor-law-analysis/snapshots', async (request) => {
    const { c } = await caseScope(ctx, request);
    return snapshotAnswers(ctx.store.state, c);
  });

  app.get('/api/cases/:id/coverages', async (request) => {
    const { c } = await caseScope(ctx, request);
    return coverageRecords(ctx.store.state, c);
  });
}
