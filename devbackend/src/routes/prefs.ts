// The user's own preference object, read and replaced whole.
import type { FastifyInstance } from 'fastify';
import { requireUser, type Context } from '../context.js';
import { fail } from '../http.js';
import type { PrefsRow } from '../store/types.js';

function isPlainObject(value: unknown): value is PrefsRow {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

export function prefsRoutes(app: FastifyInstance, ctx: Context): void {
  app.get('/api/me/prefs', async (request) => {
    const user = await requireUser(ctx, request);
    const { prefs } = ctx.store.state;
    return Object.hasOwn(prefs, user.id) ? prefs[user.id] : {};
  });

  app.put('/api/me/prefs', async (request) => {
    const user = await requireUser(ctx, request);
    if (!isPlainObject(request.body)) fail(422, 'Preferences must be a JSON object');
    const prefs = structuredClone(request.body);
    ctx.store.state.prefs[user.id] = prefs;
    return prefs;
  });
}
