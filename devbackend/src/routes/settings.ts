// The user's own model-provider keys: statuses out, keys in, never a key out.
import type { FastifyInstance } from 'fastify';
import { nullable, object, text, type SchemaTypes } from '../bodySchema.js';
import { requireUser, type Context } from '../context.js';
import { notFound } from '../http.js';
import {
  assertProviderKeyRole,
  isModelProvider,
  providerKeyStatus,
  saveProviderKey,
} from '../store/providerKeys.js';

// The key, or null (or an empty key) to remove the stored one: a body without it changes nothing.
const PROVIDER_KEY = object({ api_key: nullable(text({ refusal: 'api_key must be text or null.' })) });

export function settingsRoutes(server: FastifyInstance, ctx: Context): void {
  const app = server.withTypeProvider<SchemaTypes>();
  app.get('/api/settings/api-keys', async (request) => {
    const user = await requireUser(ctx, request);
    assertProviderKeyRole(user);
    return providerKeyStatus(ctx.store.state, ctx.settings, user.id);
  });

  app.put('/api/settings/api-keys/:provider', { schema: { body: PROVIDER_KEY } }, async (request) => {
    const user = await requireUser(ctx, request);
    assertProviderKeyRole(user);
    const provider = String((request.params as { provider: string }).provider);
    if (!isModelProvider(provider)) notFound('Unknown model provider.');
    saveProviderKey(ctx.store.state, user.id, provider, request.body.api_key);
    return providerKeyStatus(ctx.store.state, ctx.settings, user.id);
  });
}
