// The user's own model-provider keys: statuses out, keys in, never a key out.
import type { FastifyInstance } from 'fastify';
import { requireUser, type Context } from '../context.js';
import { notFound } from '../http.js';
import {
  assertProviderKeyRole,
  isModelProvider,
  providerKeyStatus,
  saveProviderKey,
} from '../store/providerKeys.js';

export function settingsRoutes(app: FastifyInstance, ctx: Context): void {
  app.get('/api/settings/api-keys', async (request) => {
    const user = await requireUser(ctx, request);
    assertProviderKeyRole(user);
    return providerKeyStatus(ctx.store.state, ctx.settings, user.id);
  });

  app.put('/api/settings/api-keys/:provider', async (request) => {
    const user = await requireUser(ctx, request);
    assertProviderKeyRole(user);
    const provider = String((request.params as { provider: string }).provider);
    if (!isModelProvider(provider)) notFound('Unknown model provider.');
    const body = request.body as { api_key?: unknown } | null | undefined;
    saveProviderKey(
      ctx.store.state,
      user.id,
      provider,
      body && typeof body === 'object' ? body.api_key : null,
    );
    return providerKeyStatus(ctx.store.state, ctx.settings, user.id);
  });
}
