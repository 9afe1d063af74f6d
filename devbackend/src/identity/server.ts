// The stand-in identity-provider tenant, on a listener of its own: authorisation with a
// simple sign-in form, the token exchange (PKCE checked), the user profile, the key set
// and logout back to the client. It only ever redirects to the configured client's
// origins, so it can never be turned into an open redirect.
import Fastify, { type FastifyInstance, type FastifyReply } from 'fastify';
import cors from '@fastify/cors';
import { bearerToken, type Context } from '../context.js';
import { FAILURE_LOG, logFailure } from '../failureLog.js';
import type { UserRow } from '../store/types.js';
import { pkceMatches, profileOf, userIdOfSubject, type AuthorizationRequest } from './tenant.js';

type Params = Record<string, string>;

function paramsOf(value: unknown): Params {
  if (!value || typeof value !== 'object') return {};
  return Object.fromEntries(
    Object.entries(value as Record<string, unknown>).filter(
      (entry): entry is [string, string] => typeof entry[1] === 'string',
    ),
  );
}

const escapeHtml = (text: string) =>
  text.replace(
    /[&<>"']/g,
    (c) => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#39;' })[c]!,
  );

function page(reply: FastifyReply, status: number, title: string, body: string) {
  return reply
    .code(status)
    .header('content-type', 'text/html; charset=utf-8')
    .header('cache-control', 'no-store')
    .header('content-security-policy', "default-src 'none'; style-src 'unsafe-inline';")
    .send(
      `<!doctype html><html lang="en"><head><meta charset="utf-8"><title>${escapeHtml(title)}</title>` +
        '<style>body{font-family:system-ui,sans-serif;max-width:360px;margin:64px auto;padding:0 16px}' +
        'label,input,button{display:block;width:100%;box-sizing:border-box;margin-top:8px}' +
        'input,button{padding:8px;font-size:15px}.error{color:#b91c1c}</style></head>' +
        `<body><h1>${escapeHtml(title)}</h1>${body}</body></html>`,
    );
}

const FORWARDED = ['client_id', 'redirect_uri', 'state', 'nonce', 'code_challenge', 'scope', 'audience'];

function signInForm(reply: FastifyReply, params: Params, error?: string) {
  const hidden = FORWARDED.map(
    (name) => `<input type="hidden" name="${name}" value="${escapeHtml(params[name] ?? '')}">`,
  ).join('');
  return page(
    reply,
    error ? 401 : 200,
    'Sign in with Google',
    `<form method="post" action="/authorize">${hidden}` +
      '<label for="email">Google account email</label>' +
      '<input id="email" name="email" type="email" autocomplete="email" required autofocus>' +
      (error ? `<p class="error" role="alert">${escapeHtml(error)}</p>` : '') +
      '<button type="submit">Continue</button></form>',
  );
}

function withQuery(address: string, query: Params): string {
  const url = new URL(address);
  for (const [key, value] of Object.entries(query)) url.searchParams.set(key, value);
  return url.toString();
}

/**
 * Back to a checked client address. A web view refuses an HTTP redirect to any scheme but
 * http(s) ("Redirection to URL with a scheme that is not HTTP(S)"), so the desktop window's own
 * scheme is reached by a page that navigates there itself, as a provider's hand-off page does.
 */
function backToClient(reply: FastifyReply, address: string) {
  const { protocol } = new URL(address);
  if (protocol === 'http:' || protocol === 'https:') return reply.redirect(address);
  const target = escapeHtml(address);
  return reply
    .code(200)
    .header('content-type', 'text/html; charset=utf-8')
    .header('cache-control', 'no-store')
    .header('referrer-policy', 'no-referrer')
    .header('content-security-policy', "default-src 'none'")
    .send(
      `<!doctype html><html lang="en"><head><meta charset="utf-8"><title>Returning to the application</title>` +
        `<meta http-equiv="refresh" content="0;url=${target}"></head>` +
        `<body><p><a href="${target}">Continue to the application</a></p></body></html>`,
    );
}

const SESSION_COOKIE = 'tenant_session';

/** The tenant session a browser's cookie names, if any. */
function sessionOfCookie(header: string | undefined): string | null {
  for (const pair of (header ?? '').split(';')) {
    const [name, ...value] = pair.trim().split('=');
    if (name === SESSION_COOKIE && value.length) return value.join('=') || null;
  }
  return null;
}

const sessionCookie = (value: string, maxAge?: number) =>
  `${SESSION_COOKIE}=${value}; Path=/; HttpOnly; SameSite=Lax${maxAge === undefined ? '' : `; Max-Age=${maxAge}`}`;

function tokenError(reply: FastifyReply, status: number, error: string, description: string) {
  return reply
    .code(status)
    .header('cache-control', 'no-store')
    .send({ error, error_description: description });
}

export async function buildIdentityServer(ctx: Context): Promise<FastifyInstance> {
  const tenant = ctx.identity;
  const allowed = new Set(ctx.settings.corsOrigins);
  const app = Fastify({ logger: FAILURE_LOG });
  app.setErrorHandler((error, request, reply) => {
    const { statusCode: status, message } = error as { statusCode?: number; message?: string };
    if (status && status >= 400 && status < 500)
      return reply
        .code(status)
        .send({ error: 'invalid_request', error_description: message ?? 'Bad request' });
    logFailure(request, error);
    return reply.code(500).send({ error: 'server_error' });
  });
  await app.register(cors, {
    origin: (origin, cb) => cb(null, origin !== undefined && allowed.has(origin) ? origin : false),
    methods: ['GET', 'POST', 'OPTIONS'],
    allowedHeaders: ['Authorization', 'Content-Type', 'Auth0-Client'],
    maxAge: 600,
  });
  app.addContentTypeParser(
    'application/x-www-form-urlencoded',
    { parseAs: 'string' },
    (_request, body, done) => done(null, Object.fromEntries(new URLSearchParams(String(body)))),
  );

  /** Only an address on one of the client's own origins may receive codes or come back from logout. */
  const isClientAddress = (address: string | undefined): address is string => {
    if (!address) return false;
    try {
      const url = new URL(address);
      // The desktop window's own scheme has no origin of its own in the URL standard ("null").
      return allowed.has(url.origin === 'null' ? `${url.protocol}//${url.host}` : url.origin);
    } catch {
      return false;
    }
  };

  const googleUser = (email: string): UserRow | null =>
    ctx.store.state.users.find(
      (u) => u.google_login && u.is_active && u.email.toLowerCase() === email.trim().toLowerCase(),
    ) ?? null;

  /** The request as sent, or the reason it is refused: shown here when it cannot go back to the client. */
  function authorizationRequest(params: Params): { request: AuthorizationRequest } | { refuse: string } {
    if (params.client_id !== tenant.clientId) return { refuse: 'Unknown client.' };
    if (!isClientAddress(params.redirect_uri)) return { refuse: 'This return address is not allowed.' };
    return {
      request: {
        clientId: params.client_id,
        redirectUri: params.redirect_uri,
        state: params.state ?? '',
        nonce: params.nonce ?? '',
        codeChallenge: params.code_challenge ?? '',
        scope: params.scope ?? 'openid',
        audience: params.audience ?? '',
      },
    };
  }

  app.get('/authorize', async (request, reply) => {
    const params = paramsOf(request.query);
    const checked = authorizationRequest(params);
    if ('refuse' in checked)
      return page(reply, 400, 'Sign-in refused', `<p>${escapeHtml(checked.refuse)}</p>`);
    const back = (error: string, description: string) =>
      backToClient(
        reply,
        withQuery(checked.request.redirectUri, {
          error,
          error_description: description,
          state: checked.request.state,
        }),
      );
    if (params.response_type !== 'code') return back('unsupported_response_type', 'Only the code flow.');
    if (!params.code_challenge || params.code_challenge_method !== 'S256')
      return back('invalid_request', 'A PKCE challenge (S256) is required.');
    // There is no remembered tenant session, so a silent attempt always needs the form.
    if (params.prompt === 'none') return back('login_required', 'Login required');
    return signInForm(reply, params);
  });

  app.post('/authorize', async (request, reply) => {
    const params = paramsOf(request.body);
    const checked = authorizationRequest(params);
    if ('refuse' in checked)
      return page(reply, 400, 'Sign-in refused', `<p>${escapeHtml(checked.refuse)}</p>`);
    if (!checked.request.codeChallenge) return page(reply, 400, 'Sign-in refused', '<p>PKCE required.</p>');
    const user = googleUser(params.email ?? '');
    if (!user) return signInForm(reply, params, 'No Google account with that address can sign in here.');
    const sessionId = tenant.sessionFor(sessionOfCookie(request.headers.cookie));
    const code = tenant.issueCode(checked.request, user, sessionId);
    reply.header('set-cookie', sessionCookie(sessionId));
    return backToClient(
      reply,
      withQuery(checked.request.redirectUri, { code, state: checked.request.state }),
    );
  });

  app.post('/oauth/token', async (request, reply) => {
    const body = paramsOf(request.body);
    if (body.client_id !== tenant.clientId)
      return tokenError(reply, 401, 'invalid_client', 'Unknown client.');
    const activeUser = (id: string) => ctx.store.state.users.find((u) => u.id === id && u.is_active);

    if (body.grant_type === 'authorization_code') {
      const pending = tenant.takeCode(body.code ?? '');
      if (!pending || pending.clientId !== body.client_id || pending.redirectUri !== body.redirect_uri)
        return tokenError(reply, 403, 'invalid_grant', 'Invalid authorization code');
      if (!pkceMatches(body.code_verifier ?? '', pending.codeChallenge))
        return tokenError(reply, 403, 'invalid_grant', 'Failed to verify code verifier');
      const user = activeUser(pending.userId);
      if (!user) return tokenError(reply, 403, 'invalid_grant', 'User is blocked');
      const tokens = await tenant.tokens(user, pending);
      const offline = pending.scope.split(/\s+/).includes('offline_access');
      return reply.header('cache-control', 'no-store').send({
        ...tokens,
        scope: pending.scope,
        ...(offline
          ? {
              refresh_token: tenant.issueRefreshToken({
                userId: user.id,
                sessionId: pending.sessionId,
                clientId: pending.clientId,
                scope: pending.scope,
                audience: pending.audience,
              }),
            }
          : {}),
      });
    }

    if (body.grant_type === 'refresh_token') {
      const grant = tenant.refreshGrant(body.refresh_token ?? '');
      const user = grant && grant.clientId === body.client_id ? activeUser(grant.userId) : undefined;
      if (!grant || !user)
        return tokenError(reply, 403, 'invalid_grant', 'Unknown or invalid refresh token.');
      const tokens = await tenant.tokens(user, grant);
      return reply.header('cache-control', 'no-store').send({ ...tokens, scope: grant.scope });
    }

    return tokenError(reply, 400, 'unsupported_grant_type', 'Unsupported grant type.');
  });

  app.get('/userinfo', async (request, reply) => {
    const token = bearerToken(request);
    const subject = token ? await tenant.verifyAccessToken(token, `${tenant.issuer}userinfo`) : null;
    const id = subject ? userIdOfSubject(subject) : null;
    const user = id ? ctx.store.state.users.find((u) => u.id === id && u.is_active) : undefined;
    if (!subject || !user) return reply.code(401).send({ error: 'invalid_token' });
    return { sub: subject, ...profileOf(user) };
  });

  app.get('/.well-known/jwks.json', async () => tenant.jwks);

  app.get('/v2/logout', async (request, reply) => {
    const params = paramsOf(request.query);
    if (params.client_id !== undefined && params.client_id !== tenant.clientId)
      return page(reply, 400, 'Sign-out refused', '<p>Unknown client.</p>');
    // The browser's tenant session ends, and the refresh tokens handed out in it with it.
    const sessionId = sessionOfCookie(request.headers.cookie);
    if (sessionId) {
      tenant.endSession(sessionId);
      reply.header('set-cookie', sessionCookie('', 0));
    }
    if (params.returnTo === undefined) return page(reply, 200, 'Signed out', '<p>You are signed out.</p>');
    if (!isClientAddress(params.returnTo))
      return page(reply, 400, 'Sign-out refused', '<p>This return address is not allowed.</p>');
    return backToClient(reply, params.returnTo);
  });

  return app;
}
