// Personal agent keys: every signed-in user makes and revokes their own, which read with
// the user's own role and case access. The plaintext of a key is in its issue answer alone.
import type { FastifyInstance } from 'fastify';
import { NO_BODY, object, text, type SchemaTypes } from '../bodySchema.js';
import { requireUser, type Context } from '../context.js';
import { NO_STORE, notFound, pathId } from '../http.js';
import { KEY_LABEL_REFUSAL, SCOPES_OF, issueAgentKey, publicKey } from '../store/agentKeys.js';

const BASE = '/api/portal/credentials';

const NEW_KEY = object({ label: text({ visible: true, refusal: KEY_LABEL_REFUSAL }) });

export function portalRoutes(server: FastifyInstance, ctx: Context): void {
  const app = server.withTypeProvider<SchemaTypes>();
  const state = () => ctx.store.state;
  const mine = (userId: string) =>
    state().agentKeys.filter((k) => k.kind === 'personal' && k.user_id === userId);

  app.get(BASE, async (request) => {
    const user = await requireUser(ctx, request);
    return { credentials: mine(user.id).map(publicKey) };
  });

  app.post(BASE, { schema: { body: NEW_KEY } }, async (request, reply) => {
    const user = await requireUser(ctx, request);
    const issued = issueAgentKey(state(), ctx.settings, 'personal', user.id, {
      name: request.body.label,
      scopes: SCOPES_OF.personal,
    });
    return reply.code(201).header('cache-control', NO_STORE).send(issued);
  });

  // Someone else's key answers as if it did not exist.
  app.post(`${BASE}/:id/revoke`, { schema: { body: NO_BODY } }, async (request) => {
    const user = await requireUser(ctx, request);
    const id = pathId((request.params as { id: string }).id, 'Key not found');
    const key = mine(user.id).find((k) => k.id === id) ?? notFound('Key not found');
    key.is_active = false;
    return { id: key.id, is_active: false };
  });
}
