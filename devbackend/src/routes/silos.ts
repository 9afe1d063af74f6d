// The intelligence silos: the registry the assistant's pickers read, the engine's cross-silo
// directives for a case, and the administrators' live probe of the active silos.
import { createHash } from 'node:crypto';
import type { FastifyInstance } from 'fastify';
import { requireUser, type Context } from '../context.js';
import { forbidden } from '../http.js';
import { assertAdmin, canWrite, visibleCases } from '../store/access.js';
import { caseDocumentRows } from '../store/records.js';
import { siloDirectives } from '../store/siloDirectives.js';
import { ACTIVE_SILOS, SILOS, siloDocuments } from '../store/silos.js';
import { caseScope } from './scope.js';

const NOT_ON_ACCESS = 'Intelligence silos are not available on your access';

export function siloRoutes(app: FastifyInstance, ctx: Context): void {
  app.get('/api/silos', async (request) => {
    const user = await requireUser(ctx, request);
    if (!canWrite(user)) forbidden(NOT_ON_ACCESS);
    return {
      silos: SILOS.map(({ slug, name, description, active }) => ({
        slug,
        name,
        ...(description ? { description } : {}),
        active,
      })),
    };
  });

  app.get('/api/admin/orvane-directives/:id', async (request) => {
    const { user, c } = await caseScope(ctx, request);
    if (!canWrite(user)) forbidden(NOT_ON_ACCESS);
    return siloDirectives(ctx.store.state, c);
  });

  app.get('/api/admin/silos/health', async (request) => {
    const user = await requireUser(ctx, request);
    assertAdmin(user);
    const state = ctx.store.state;
    if (state.siloHealth === 'empty') return { checked: 0, healthy: 0, silos: [] };
    const docs = visibleCases(state, user).flatMap((c) => caseDocumentRows(state, c.id));
    const silos = ACTIVE_SILOS.map((silo, index) => {
      // Told by the test control surface: every other silo refuses the probe, the first is slow.
      if (state.siloHealth === 'failing' && index % 2 === 1)
        return {
          slug: silo.slug,
          connector: 'postgres_view',
          ok: false,
          detail: `connection refused by ${silo.slug}`,
        };
      const linked = siloDocuments(silo, docs).length;
      // A steady figure per silo, so a probe reads the same on every run.
      const latency = 12 + (createHash('sha256').update(silo.slug).digest().readUInt8(0) % 40);
      return {
        slug: silo.slug,
        connector: 'postgres_view',
        ok: linked > 0,
        detail: { latency_ms: latency, documents: linked },
        ...(linked > 0 ? {} : { warning: 'No documents are linked to this silo yet' }),
        ...(state.siloHealth === 'failing' && index === 0 ? { warning: 'Answered slowly' } : {}),
      };
    });
    return { checked: silos.length, healthy: silos.filter((s) => s.ok).length, silos };
  });
}
