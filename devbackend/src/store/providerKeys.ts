// Users' own keys for the language-model providers that chat routes to. A key goes in once
// and never comes back out: only its digest is kept, and answers tell only where chat
// gets its key from for each provider.
import { fail, forbidden } from '../http.js';
import type { Settings } from '../settings.js';
import { digest } from './agentKeys.js';
import type { State } from './state.js';
import type { UserRow } from './types.js';

export const MODEL_PROVIDERS = ['anthropic', 'openai', 'gemini', 'xai'] as const;

/** Viewers (and roles the service does not know) have no chat of their own to give keys to. */
const PROVIDER_KEY_ROLES = new Set(['admin', 'attorney', 'cfo']);

const MAX_KEY_LENGTH = 512;

export function assertProviderKeyRole(user: UserRow): void {
  if (!PROVIDER_KEY_ROLES.has(user.role)) forbidden('Model-provider keys are not available for your role.');
}

export function isModelProvider(value: string): boolean {
  return (MODEL_PROVIDERS as readonly string[]).includes(value);
}

/** For each provider: whether chat has a key, and whether it is the user's own or the server's. */
export function providerKeyStatus(state: State, settings: Settings, userId: string) {
  return Object.fromEntries(
    MODEL_PROVIDERS.map((provider) => {
      const own = state.providerKeys.some((k) => k.user_id === userId && k.provider === provider);
      const server = settings.serverModelKeyProviders.includes(provider);
      return [provider, { configured: own || server, source: own ? 'user' : server ? 'env' : null }];
    }),
  );
}

/** Stores the user's key for the provider (trimmed), or removes it for null or an empty key. */
export function saveProviderKey(state: State, userId: string, provider: string, value: string | null): void {
  const key = value?.trim() ?? '';
  if (key.length > MAX_KEY_LENGTH) fail(422, `A key is at most ${MAX_KEY_LENGTH} characters long.`);
  state.providerKeys = state.providerKeys.filter((k) => !(k.user_id === userId && k.provider === provider));
  if (key)
    state.providerKeys.push({
      user_id: userId,
      provider,
      key_sha256: digest(key),
      saved_at: new Date().toISOString(),
    });
}
