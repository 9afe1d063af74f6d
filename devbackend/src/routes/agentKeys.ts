// Administration of agent keys: keys bound to a user, operator keys and the clean-up of
// unused test keys. Administrators only; the plaintext of a key is in its issue answer alone.
import type { FastifyInstance, FastifyRequest } from 'fastify';
import { NO_BODY, list, object, text, type SchemaTypes } from '../bodySchema.js';
import { requireUser, type Context } from '../context.js';
import { NO_STORE, fail, notFound, pathId } from '../http.js';
import { assertAdmin } from '../store/access.js';
import { KEY_LABEL_REFUSAL, issueAgentKey, publicKey, unusedTestKeys } from '../store/agentKeys.js';

const BASE = '/api/admin/mcp';

const NEW_KEY = object({
  name: text({ visible: true, refusal: KEY_LABEL_REFUSAL }),
  scopes: list(text(), { min: 1, refusal: 'scopes must be a list of scopes.' }),
});

export function agentKeyRoutes(server: FastifyInstance, ctx: Context): void {
  const app = server.withTypeProvider<SchemaTypes>();
  const none = { schema: { body: NO_BODY } };
  const newKey = { schema: { body: NEW_KEY } };
  const state = () => ctx.store.state;
  const admin = async (request: FastifyRequest) => assertAdmin(await requireUser(ctx, request));
  const userOf = (request: FastifyRequest) => {
    const id = String((request.params as { id: string }).id);
    return state().users.find((u) => u.id === id) ?? notFound('User not found');
  };
  const keyOf = (request: FastifyRequest) => {
    const id = pathId((request.params as { id: string }).id, 'Key not found');
    return state().agentKeys.find((k) => k.id === id) ?? notFound('Key not found');
  };

  app.get(`${BASE}/users/:id/credentials`, async (request) => {
    await admin(request);
    const user = userOf(request);
    return {
      credentials: state()
        .agentKeys.filter((k) => k.kind === 'user' && k.user_id === user.id)
        .map(publicKey),
    };
  });

  app.post(`${BASE}/users/:id/credentials`, newKey, async (request, reply) => {
    await admin(request);
    const user = userOf(request);
    const issued = issueAgentKey(state(), ctx.settings, 'user', user.id, request.body);
    return reply.code(201).header('cache-control', NO_STORE).send(issued);
  });

  app.get(`${BASE}/operator-credentials`, async (request) => {
    await admin(request);
    return {
      credentials: state()
        .agentKeys.filter((k) => k.kind === 'operator')
        .map(publicKey),
    };
  });

  app.post(`${BASE}/operator-credentials`, newKey, async (request, reply) => {
    await admin(request);
    const issued = issueAgentKey(state(), ctx.settings, 'operator', null, request.body);
    return reply.code(201).header('cache-control', NO_STORE).send(issued);
  });

  app.get(`${BASE}/credentials/unused-test/preview`, async (request) => {
    await admin(request);
    const { qualifying, alreadyRevoked, inUse } = unusedTestKeys(state());
    return {
      qualifying_count: qualifying.length,
      credentials: qualifying.map(publicKey),
      skipped: { already_revoked: alreadyRevoked, in_use: inUse },
    };
  });

  app.post(`${BASE}/credentials/unused-test/revoke`, none, async (request) => {
    await admin(request);
    const { qualifying } = unusedTestKeys(state());
    for (const key of qualifying) key.is_active = false;
    return { revoked_count: qualifying.length };
  });

  app.post(`${BASE}/credentials/:id/revoke`, none, async (request) => {
    await admin(request);
    const key = keyOf(request);
    key.is_active = false;
    return { id: key.id, is_active: false };
  });

  // Usage history would be kept by the real service; only the key itself goes.
  app.delete(`${BASE}/credentials/:id`, none, async (request, reply) => {
    await admin(request);
    const key = keyOf(request);
    if (key.is_active) fail(409, 'Revoke the key before deleting it.');
    state().agentKeys = state().agentKeys.filter((k) => k !== key);
    return reply.code(204).send();
  });
}
