// Password sign-in, token renewal and sign-out. Passwords and tokens are never
// logged or echoed back.
import { createHash, timingSafeEqual } from 'node:crypto';
import type { FastifyInstance } from 'fastify';
import type { Context } from '../context.js';
import { badRequest, fail } from '../http.js';
import type { UserRow } from '../store/types.js';

function field(body: unknown, name: string): string {
  if (!body || typeof body !== 'object') return '';
  const value = (body as Record<string, unknown>)[name];
  return typeof value === 'string' ? value : '';
}

// Compared as digests, so the comparison takes the same time whatever the input.
function samePassword(given: string, stored: string): boolean {
  const digest = (text: string) => createHash('sha256').update(text, 'utf8').digest();
  return timingSafeEqual(digest(given), digest(stored));
}

async function issueSession(ctx: Context, user: UserRow) {
  const access = await ctx.tokens.issue(user.id, 'access');
  const refresh = await ctx.tokens.issue(user.id, 'refresh');
  return {
    access_token: access.token,
    refresh_token: refresh.token,
    token_type: 'bearer',
    expires_in: ctx.tokens.ttlSeconds('access'),
  };
}

export function authRoutes(app: FastifyInstance, ctx: Context): void {
  app.post('/api/auth/login', async (request) => {
    const email = field(request.body, 'email').trim().toLowerCase();
    const password = field(request.body, 'password');
    if (!email || !password) badRequest('Email and password are required.');
    const user = ctx.store.state.users.find((u) => u.email.toLowerCase() === email);
    // One answer for an unknown address, a wrong password and an account without
    // password sign-in, so the form does not tell which addresses exist.
    if (!user || user.password === null || !samePassword(password, user.password))
      fail(401, 'Incorrect email or password.');
    if (!user.is_active) fail(403, 'This account has been deactivated. Contact your Velbrook administrator.');
    user.last_login_at = new Date().toISOString();
    return issueSession(ctx, user);
  });

  app.post('/api/auth/refresh', async (request) => {
    const token = field(request.body, 'refresh_token');
    if (!token) badRequest('A refresh token is required.');
    const claims = await ctx.tokens.verify(token, 'refresh');
    const user = claims && ctx.store.state.users.find((u) => u.id === claims.sub);
    if (!claims || ctx.revoked.has(claims.jti) || !user || !user.is_active)
      fail(401, 'Session expired. Sign in again.');
    const access = await ctx.tokens.issue(user.id, 'access');
    return {
      access_token: access.token,
      token_type: 'bearer',
      expires_in: ctx.tokens.ttlSeconds('access'),
    };
  });

  // Ends the backend session of the given refresh token; answers the same whatever it was.
  app.post('/api/auth/logout', async (request, reply) => {
    const token = field(request.body, 'refresh_token');
    const claims = token ? await ctx.tokens.verify(token, 'refresh') : null;
    if (claims) ctx.revoked.add(claims.jti);
    return reply.code(204).send();
  });
}
