// What every route module receives.
import type { FastifyRequest } from 'fastify';
import { fail } from './http.js';
import type { Settings } from './settings.js';
import type { Store } from './store/state.js';
import type { UserRow } from './store/types.js';
import type { TokenService } from './tokens.js';

export interface Context {
  settings: Settings;
  store: Store;
  tokens: TokenService;
  /** Refresh tokens revoked by sign-out, by token id. */
  revoked: Set<string>;
}

export function bearerToken(request: FastifyRequest): string | null {
  const header = request.headers.authorization ?? '';
  const match = /^Bearer\s+(\S+)$/i.exec(header);
  return match ? match[1]! : null;
}

/** The signed-in user behind the request's bearer token, or a 401. */
export async function requireUser(ctx: Context, request: FastifyRequest): Promise<UserRow> {
  const token = bearerToken(request);
  if (!token) fail(401, 'Not authenticated');
  const claims = await ctx.tokens.verify(token, 'access');
  if (!claims) fail(401, 'Invalid or expired token');
  const user = ctx.store.state.users.find((u) => u.id === claims.sub);
  if (!user || !user.is_active) fail(401, 'Invalid or expired token');
  return user;
}
