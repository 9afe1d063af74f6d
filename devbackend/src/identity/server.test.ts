import { createHash, randomBytes } from 'node:crypto';
import type { FastifyInstance } from 'fastify';
import { decodeJwt, decodeProtectedHeader } from 'jose';
import { testBackend, type TestBackend } from '../test-support.js';
import { buildIdentityServer } from './server.js';

let backend: TestBackend;
let idp: FastifyInstance;
beforeEach(async () => {
  backend = await testBackend();
  idp = await buildIdentityServer(backend.ctx);
});
afterEach(async () => {
  await Promise.all([idp.close(), backend.app.close()]);
});

const CLIENT = 'http://127.0.0.1:4173';
const verifier = randomBytes(32).toString('base64url');
const challenge = createHash('sha256').update(verifier).digest('base64url');
const authorizeParams = {
  client_id: 'velbrook-desktop-dev',
  redirect_uri: CLIENT,
  response_type: 'code',
  response_mode: 'query',
  state: 'st-1',
  nonce: 'n-1',
  code_challenge: challenge,
  code_challenge_method: 'S256',
  scope: 'openid profile email offline_access',
  audience: 'https://api.velbrook.test',
  connection: 'google-oauth2',
};
const form = (fields: Record<string, string>) => ({
  headers: { 'content-type': 'application/x-www-form-urlencoded' },
  payload: new URLSearchParams(fields).toString(),
});

async function signIn(email: string, overrides: Record<string, string> = {}) {
  return idp.inject({
    method: 'POST',
    url: '/authorize',
    ...form({ ...authorizeParams, ...overrides, email }),
  });
}

async function codeFor(email = 'jordan.kim@gmail.com') {
  const res = await signIn(email);
  expect(res.statusCode).toBe(302);
  const back = new URL(res.headers.location as string);
  expect(back.origin).toBe(CLIENT);
  expect(back.searchParams.get('state')).toBe('st-1');
  return back.searchParams.get('code')!;
}

/** Where an answer sends the browser: its redirect, else the address its hand-off page refreshes to. */
function returnAddress(res: { headers: Record<string, unknown>; body: string }): string | undefined {
  if (typeof res.headers.location === 'string') return res.headers.location;
  const refresh = /<meta http-equiv="refresh" content="0;url=([^"]*)">/.exec(res.body)?.[1];
  return refresh?.replace(
    /&(amp|lt|gt|quot|#39);/g,
    (_, name: string) => ({ amp: '&', lt: '<', gt: '>', quot: '"', '#39': "'" })[name]!,
  );
}

const exchange = (fields: Record<string, string>) =>
  idp.inject({
    method: 'POST',
    url: '/oauth/token',
    ...form({ client_id: 'velbrook-desktop-dev', ...fields }),
  });

/** The access token of a whole sign-in through the tenant. */
async function tenantAccessToken(): Promise<string> {
  const res = await exchange({
    grant_type: 'authorization_code',
    code: await codeFor(),
    code_verifier: verifier,
    redirect_uri: CLIENT,
  });
  expect(res.statusCode).toBe(200);
  return (res.json() as { access_token: string }).access_token;
}

describe('identity-provider tenant', () => {
  it('shows its sign-in form for a valid request, carrying the request along', async () => {
    const res = await idp.inject({
      method: 'GET',
      url: `/authorize?${new URLSearchParams(authorizeParams)}`,
    });
    expect(res.statusCode).toBe(200);
    expect(res.body).toContain('name="email"');
    expect(res.body).toContain(`value="${challenge}"`);
  });

  it.each([
    ['another client', { client_id: 'someone-else' }],
    ['a return address on another origin', { redirect_uri: 'https://evil.example/cb' }],
    ['a return address that is no address', { redirect_uri: 'javascript:alert(1)' }],
  ])('refuses, without redirecting, a request from %s', async (_what, overrides) => {
    const get = await idp.inject({
      method: 'GET',
      url: `/authorize?${new URLSearchParams({ ...authorizeParams, ...overrides })}`,
    });
    const post = await signIn('jordan.kim@gmail.com', overrides);
    for (const res of [get, post]) {
      expect(res.statusCode).toBe(400);
      expect(res.headers.location).toBeUndefined();
    }
  });

  it.each([
    ['no PKCE challenge', { code_challenge: '' }, 'invalid_request'],
    ['a plain challenge', { code_challenge_method: 'plain' }, 'invalid_request'],
    ['the implicit flow', { response_type: 'token' }, 'unsupported_response_type'],
    ['a silent attempt', { prompt: 'none' }, 'login_required'],
  ])('sends %s back to the client as an error', async (_what, overrides, error) => {
    const res = await idp.inject({
      method: 'GET',
      url: `/authorize?${new URLSearchParams({ ...authorizeParams, ...overrides })}`,
    });
    const back = new URL(res.headers.location as string);
    expect([back.origin, back.searchParams.get('error'), back.searchParams.get('state')]).toEqual([
      CLIENT,
      error,
      'st-1',
    ]);
  });

  it.each([
    ['a password user', 'dana.okoro@harrowgate.com'],
    ['an unknown address', 'ghost@gmail.com'],
  ])('does not sign in %s', async (_what, email) => {
    const res = await signIn(email);
    expect(res.statusCode).toBe(401);
    expect(res.body).toContain('role="alert"');
  });

  it('exchanges a code once, with the right verifier, for tokens the API accepts', async () => {
    const code = await codeFor();
    expect(
      (
        await exchange({
          grant_type: 'authorization_code',
          code,
          code_verifier: 'x'.repeat(43),
          redirect_uri: CLIENT,
        })
      ).statusCode,
    ).toBe(403);
    // A wrong try uses the code up.
    const again = await exchange({
      grant_type: 'authorization_code',
      code,
      code_verifier: verifier,
      redirect_uri: CLIENT,
    });
    expect(again.statusCode).toBe(403);

    const fresh = await codeFor();
    const res = await exchange({
      grant_type: 'authorization_code',
      code: fresh,
      code_verifier: verifier,
      redirect_uri: CLIENT,
    });
    expect(res.statusCode).toBe(200);
    const tokens = res.json();
    expect(decodeProtectedHeader(tokens.id_token).alg).toBe('RS256');
    expect(decodeJwt(tokens.id_token)).toMatchObject({
      iss: 'http://127.0.0.1:8788/',
      aud: 'velbrook-desktop-dev',
      sub: 'google-oauth2|u-google',
      nonce: 'n-1',
      email: 'jordan.kim@gmail.com',
      name: 'Jordan Kim',
    });
    expect(tokens.refresh_token).toEqual(expect.any(String));

    const me = await backend.app.inject({
      method: 'GET',
      url: '/api/auth/me',
      headers: { authorization: `Bearer ${tokens.access_token}` },
    });
    expect(me.json()).toMatchObject({ id: 'u-google', google_login: true });
    const profile = await idp.inject({
      method: 'GET',
      url: '/userinfo',
      headers: { authorization: `Bearer ${tokens.access_token}` },
    });
    expect(profile.json()).toMatchObject({ sub: 'google-oauth2|u-google', nickname: 'jordan.kim' });

    const renewed = await exchange({ grant_type: 'refresh_token', refresh_token: tokens.refresh_token });
    expect(renewed.statusCode).toBe(200);
    expect(decodeJwt(renewed.json().id_token).nonce).toBeUndefined();
    expect((await exchange({ grant_type: 'refresh_token', refresh_token: 'guess' })).statusCode).toBe(403);
  });

  /** A whole sign-in through the tenant in a browser of its own: its cookie and its tokens. */
  async function browserSignIn() {
    const res = await signIn('jordan.kim@gmail.com');
    const cookie = String(res.headers['set-cookie']).split(';')[0]!;
    const code = new URL(res.headers.location as string).searchParams.get('code')!;
    const tokens = await exchange({
      grant_type: 'authorization_code',
      code,
      code_verifier: verifier,
      redirect_uri: CLIENT,
    });
    return { cookie, refreshToken: tokens.json().refresh_token as string };
  }
  const renew = (refreshToken: string) =>
    exchange({ grant_type: 'refresh_token', refresh_token: refreshToken });

  it('refuses the refresh tokens of a browser once it logs out, and only of that browser', async () => {
    const mine = await browserSignIn();
    const other = await browserSignIn();
    expect(mine.cookie).not.toBe(other.cookie);
    const out = await idp.inject({
      method: 'GET',
      url: `/v2/logout?client_id=velbrook-desktop-dev&returnTo=${encodeURIComponent(CLIENT)}`,
      headers: { cookie: mine.cookie },
    });
    expect(out.statusCode).toBe(302);
    expect(String(out.headers['set-cookie'])).toMatch(/Max-Age=0/);
    expect((await renew(mine.refreshToken)).statusCode).toBe(403);
    expect((await renew(other.refreshToken)).statusCode).toBe(200);
  });

  it('refuses a refresh token past the refresh lifetime', async () => {
    backend.ctx.tokens.setTtlSeconds({ refresh: 60 });
    const { refreshToken } = await browserSignIn();
    vi.useFakeTimers({ toFake: ['Date'] });
    try {
      vi.setSystemTime(Date.now() + 59_000);
      expect((await renew(refreshToken)).statusCode).toBe(200);
      vi.setSystemTime(Date.now() + 2_000);
      expect((await renew(refreshToken)).statusCode).toBe(403);
    } finally {
      vi.useRealTimers();
    }
  });

  it('refuses every token it handed out once it forgets its sessions, as a restart does, and signs in afresh', async () => {
    const { refreshToken } = await browserSignIn();
    const access = await tenantAccessToken();
    const me = (token: string) =>
      backend.app.inject({
        method: 'GET',
        url: '/api/auth/me',
        headers: { authorization: `Bearer ${token}` },
      });
    expect((await me(access)).statusCode).toBe(200);
    backend.ctx.identity.forgetSessions();
    expect((await me(access)).statusCode).toBe(401);
    expect((await renew(refreshToken)).statusCode).toBe(403);
    expect((await me(await tenantAccessToken())).statusCode).toBe(200);
  });

  it('refuses a code sent back with another return address', async () => {
    const code = await codeFor();
    const res = await exchange({
      grant_type: 'authorization_code',
      code,
      code_verifier: verifier,
      redirect_uri: 'http://127.0.0.1:5173',
    });
    expect(res.statusCode).toBe(403);
  });

  it('lets the API refuse a tenant token once the user may no longer sign in through Google', async () => {
    const access_token = await tenantAccessToken();
    backend.ctx.store.state.users.find((u) => u.id === 'u-google')!.google_login = false;
    const me = await backend.app.inject({
      method: 'GET',
      url: '/api/auth/me',
      headers: { authorization: `Bearer ${access_token}` },
    });
    expect(me.statusCode).toBe(401);
  });

  it('refuses a token that names a user but was not signed by the tenant', async () => {
    const access_token = await tenantAccessToken();
    const [header, payload] = access_token.split('.');
    const claims = JSON.parse(Buffer.from(payload, 'base64url').toString());
    const forged = Buffer.from(JSON.stringify({ ...claims, sub: 'google-oauth2|u-admin' })).toString(
      'base64url',
    );
    const me = await backend.app.inject({
      method: 'GET',
      url: '/api/auth/me',
      headers: { authorization: `Bearer ${header}.${forged}.${access_token.split('.')[2]}` },
    });
    expect(me.statusCode).toBe(401);
  });

  it.each([
    [`returnTo=${encodeURIComponent(CLIENT)}&client_id=velbrook-desktop-dev`, 302, CLIENT],
    // A web view follows no HTTP redirect to the desktop window's scheme: a page navigates there.
    [
      `returnTo=${encodeURIComponent('kestrin://localhost')}&client_id=velbrook-desktop-dev`,
      200,
      'kestrin://localhost',
    ],
    [`returnTo=${encodeURIComponent('other://localhost')}&client_id=velbrook-desktop-dev`, 400, undefined],
    [
      `returnTo=${encodeURIComponent('https://evil.example/')}&client_id=velbrook-desktop-dev`,
      400,
      undefined,
    ],
    ['client_id=velbrook-desktop-dev', 200, undefined],
  ])('logs out with %s', async (query, status, back) => {
    const res = await idp.inject({ method: 'GET', url: `/v2/logout?${query}` });
    expect([res.statusCode, returnAddress(res)]).toEqual([status, back]);
  });

  it('hands a code for the desktop window’s scheme back through a page, its address escaped', async () => {
    const res = await signIn('jordan.kim@gmail.com', {
      redirect_uri: 'kestrin://localhost',
      state: '"><script>x</script>',
    });
    expect(res.statusCode).toBe(200);
    expect(res.body).not.toContain('<script>');
    const back = new URL(returnAddress(res)!);
    expect(`${back.protocol}//${back.host}`).toBe('kestrin://localhost');
    expect(back.searchParams.get('state')).toBe('"><script>x</script>');
    expect(back.searchParams.get('code')).toMatch(/./);
  });

  it('publishes the public half of its signing key only', async () => {
    const { keys } = (await idp.inject({ method: 'GET', url: '/.well-known/jwks.json' })).json();
    expect(keys).toHaveLength(1);
    expect(keys[0]).toMatchObject({ kty: 'RSA', alg: 'RS256' });
    expect(keys[0]).not.toHaveProperty('d');
  });
});
