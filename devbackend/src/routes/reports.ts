// Portfolio reports: the template catalogue and runs over the cases the caller may see.
// Viewers and unknown roles get neither.
import type { FastifyInstance, FastifyReply, FastifyRequest } from 'fastify';
import { NO_BODY, anyObject, object, type SchemaTypes } from '../bodySchema.js';
import { requireUser, type Context } from '../context.js';
import { fail, forbidden } from '../http.js';
import { visibleCases } from '../store/access.js';
import { builderFor, REPORT_TEMPLATES, reportTemplate } from '../store/reports.js';
import type { UserRow } from '../store/types.js';

// The filters are the catalogue's to define; no builder here reads them yet.
const RUN = object({ filters: anyObject({ refusal: 'filters must be an object' }) });

const REPORT_ROLES = new Set(['admin', 'attorney', 'cfo']);

/** A run takes a moment, as a real builder's does. */
export const REPORT_BUILD_MS = 250;

async function reportUser(ctx: Context, request: FastifyRequest): Promise<UserRow> {
  const user = await requireUser(ctx, request);
  if (!REPORT_ROLES.has(user.role)) forbidden('Reports are not available to your role');
  return user;
}

const pause = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

export function reportRoutes(server: FastifyInstance, ctx: Context): void {
  const app = server.withTypeProvider<SchemaTypes>();
  app.get('/api/reports', async (request) => {
    await reportUser(ctx, request);
    return REPORT_TEMPLATES;
  });

  app.post('/api/reports/:templateId/run', { schema: { body: RUN } }, async (request) => {
    const user = await reportUser(ctx, request);
    const { templateId } = request.params as { templateId: string };
    const template = reportTemplate(templateId);
    if (!template) fail(404, 'Report template not found');
    const build = builderFor(template.id);
    if (!build) fail(501, `No data builder for ${template.title} yet`);
    await pause(REPORT_BUILD_MS);
    const cases = visibleCases(ctx.store.state, user);
    return { ...build(cases), generated_at: new Date().toISOString() };
  });

  // A run is only ever started; reading or changing one is not a thing.
  const notAllowed = async (request: FastifyRequest, reply: FastifyReply) => {
    await reportUser(ctx, request);
    return reply.code(405).header('allow', 'POST').send({ detail: 'Method not allowed' });
  };
  const url = '/api/reports/:templateId/run';
  app.get(url, notAllowed);
  app.route({ method: ['PUT', 'PATCH', 'DELETE'], url, schema: { body: NO_BODY }, handler: notAllowed });
}
