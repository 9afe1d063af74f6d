// Password sign-in, token renewal and sign-out. Passwords and tokens are never
// logged or echoed back.
import type { FastifyInstance } from 'fastify';
import { nullable, object, oneOf, text, type SchemaTypes } from '../bodySchema.js';
import { requireUser, type Context } from '../context.js';
import { fail } from '../http.js';
import { issueAccountLink, liveLink } from '../store/accountLinks.js';
import { PALETTE_SLUGS } from '../store/palette.js';
import { MIN_PASSWORD_LENGTH, hashPassword, passwordMatches } from '../store/passwords.js';
import { endSession, openSession, renewSession } from '../sessions.js';
import type { UserRow } from '../store/types.js';

function field(query: unknown, name: string): string {
  if (!query || typeof query !== 'object') return '';
  const value = (query as Record<string, unknown>)[name];
  return typeof value === 'string' ? value : '';
}

const CHOOSE_A_COLOUR = 'Choose a colour from the palette.';
const paletteColour = () => oneOf([...PALETTE_SLUGS], { refusal: CHOOSE_A_COLOUR });

const SIGN_IN = object({
  email: text({ visible: true, refusal: 'Email and password are required.' }),
  password: text({ min: 1, refusal: 'Email and password are required.' }),
});
const REFRESH = object({ refresh_token: text({ min: 1, refusal: 'A refresh token is required.' }) });
// Sign-out without a body is answered as any other.
const SIGN_OUT = nullable(object({}, { refresh_token: text() }));
// The colour, or null to clear it: a body that names neither changes nothing.
const COLOUR = object({ color: nullable(paletteColour()) });
const FORGOT = object({ email: text({ visible: true, refusal: 'An email address is required.' }) });
const SET_UP = object({ token: text(), password: text() }, { color: paletteColour() });

/** The current user as the client reads it. */
function meOf(user: UserRow) {
  return {
    id: user.id,
    email: user.email,
    full_name: user.full_name,
    role: user.role,
    color: user.color,
    org_id: user.org_id,
    google_login: user.google_login,
    password_login: user.password !== null,
  };
}

const RESET_REQUESTED =
  'If an account with password sign-in exists for that address, a reset link is on its way.';
const LINK_INVALID = 'This setup link is invalid or has expired.';

export function authRoutes(server: FastifyInstance, ctx: Context): void {
  const app = server.withTypeProvider<SchemaTypes>();

  app.post('/api/auth/login', { schema: { body: SIGN_IN } }, async (request, reply) => {
    const email = request.body.email.trim().toLowerCase();
    const { password } = request.body;
    const attempt = await ctx.signInLimits.take(request);
    if (attempt.retryAfter !== null) {
      reply.header('retry-after', String(attempt.retryAfter));
      fail(429, `Too many failed sign-ins. Try again in ${Math.ceil(attempt.retryAfter / 60)} minutes.`);
    }
    const user = ctx.store.state.users.find((u) => u.email.toLowerCase() === email);
    // One answer, after the same work, for an unknown address, a wrong password and an
    // account without password sign-in, so the form does not tell which addresses exist.
    const matches = await passwordMatches(password, user?.password ?? null);
    if (!user || !matches) fail(401, 'Incorrect email or password.');
    await attempt.succeeded();
    if (!user.is_active) fail(403, 'This account has been deactivated. Contact your Velbrook administrator.');
    user.last_login_at = new Date().toISOString();
    return openSession(ctx, user);
  });

  // Each renewal hands out a new refresh token in place of the one presented.
  app.post('/api/auth/refresh', { schema: { body: REFRESH } }, async (request) => {
    return (
      (await renewSession(ctx, request.body.refresh_token)) ?? fail(401, 'Session expired. Sign in again.')
    );
  });

  // Ends the session of the given refresh token; answers the same whatever it was.
  app.post('/api/auth/logout', { schema: { body: SIGN_OUT } }, async (request, reply) => {
    const token = request.body?.refresh_token;
    if (token) await endSession(ctx, token);
    return reply.code(204).send();
  });

  app.get('/api/auth/me', async (request) => meOf(await requireUser(ctx, request)));

  app.put('/api/auth/me/color', { schema: { body: COLOUR } }, async (request) => {
    const user = await requireUser(ctx, request);
    const { color } = request.body;
    user.color = color;
    return { color };
  });

  // The same answer whether or not the address has an account, so it tells nothing.
  app.post('/api/auth/password/forgot', { schema: { body: FORGOT } }, async (request) => {
    const email = request.body.email.trim().toLowerCase();
    const user = ctx.store.state.users.find((u) => u.email.toLowerCase() === email && u.is_active);
    const protectedAccount = email === ctx.settings.systemAccountEmail;
    if (user && user.password !== null && !protectedAccount)
      issueAccountLink(ctx.store.state, ctx.settings, user, 'password_reset', true);
    return { message: RESET_REQUESTED };
  });

  app.get('/api/auth/password/setup/verify', async (request) => {
    const token = field(request.query, 'token');
    const live = liveLink(ctx.store.state, token);
    if (!live) fail(404, LINK_INVALID);
    return { purpose: live.link.purpose, email: live.user.email };
  });

  app.post('/api/auth/password/setup', { schema: { body: SET_UP } }, async (request) => {
    const { token, password, color } = request.body;
    const live = liveLink(ctx.store.state, token);
    if (!live) fail(404, LINK_INVALID);
    if (password.length < MIN_PASSWORD_LENGTH) fail(422, `Use at least ${MIN_PASSWORD_LENGTH} characters.`);
    const { link, user } = live;
    link.used = true;
    user.password = await hashPassword(password);
    if (link.purpose === 'invite' && color !== undefined) user.color = color;
    return { ok: true, email: user.email };
  });
}
