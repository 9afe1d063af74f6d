// The user's own preference object, read and replaced whole.
import type { FastifyInstance } from 'fastify';
import { BODY_LIMITS } from '../bodyLimits.js';
import { anyObject, type SchemaTypes } from '../bodySchema.js';
import { requireUser, type Context } from '../context.js';
import { fail } from '../http.js';
import type { PrefsRow } from '../store/types.js';

// The client keeps a few settings three levels deep; these leave ample room.
const MAX_DEPTH = 16;
const MAX_VALUES = 5000;

const PREFS = anyObject({ refusal: 'Preferences must be a JSON object' });

/** Why the object cannot be kept, or null; walked without recursion, whatever its depth. */
function shapeRefusal(prefs: PrefsRow): string | null {
  const pending: [unknown, number][] = [[prefs, 1]];
  let values = 0;
  while (pending.length) {
    const [value, depth] = pending.pop()!;
    values += 1;
    if (values > MAX_VALUES) return `Preferences hold at most ${MAX_VALUES} values`;
    if (typeof value !== 'object' || value === null) continue;
    if (depth > MAX_DEPTH) return `Preferences nest at most ${MAX_DEPTH} levels deep`;
    for (const child of Object.values(value)) pending.push([child, depth + 1]);
  }
  return null;
}

export function prefsRoutes(server: FastifyInstance, ctx: Context): void {
  const app = server.withTypeProvider<SchemaTypes>();
  app.get('/api/me/prefs', async (request) => {
    const user = await requireUser(ctx, request);
    const { prefs } = ctx.store.state;
    return Object.hasOwn(prefs, user.id) ? prefs[user.id] : {};
  });

  const wholeObject = { bodyLimit: BODY_LIMITS.preferences, schema: { body: PREFS } };
  app.put('/api/me/prefs', wholeObject, async (request) => {
    const user = await requireUser(ctx, request);
    const refusal = shapeRefusal(request.body);
    if (refusal) fail(422, refusal);
    const prefs = structuredClone(request.body);
    ctx.store.state.prefs[user.id] = prefs;
    return prefs;
  });
}
