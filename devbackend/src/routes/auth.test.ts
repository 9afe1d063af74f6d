import type { FastifyInstance } from 'fastify';
import type { Context } from '../context.js';
import { requireUser } from '../context.js';
import { buildServer } from '../server.js';
import { openSession, REPLACED_TOKEN_GRACE_S } from '../sessions.js';
import { readSettings } from '../settings.js';
import { controlCall } from '../test-support.js';

let app: FastifyInstance;
let ctx: Context;

async function start(env: Record<string, string> = {}) {
  const built = await buildServer(readSettings({ DEVBACKEND_TEST_CONTROL: '1', ...env }));
  built.app.get('/api/whoami', async (request) => ({ id: (await requireUser(built.ctx, request)).id }));
  return built;
}

beforeEach(async () => {
  ({ app, ctx } = await start());
});
afterEach(async () => {
  vi.useRealTimers();
  await app.close();
});

const post = (url: string, payload?: unknown, target = app) =>
  target.inject({ method: 'POST', url, ...(payload === undefined ? {} : { payload: payload as object }) });
const whoami = (token: string, target = app) =>
  target.inject({ method: 'GET', url: '/api/whoami', headers: { authorization: `Bearer ${token}` } });

async function signIn(email = 'dana.okoro@harrowgate.com', password = 'Velbrook-attorney-26') {
  const res = await post('/api/auth/login', { email, password });
  expect(res.statusCode).toBe(200);
  return res.json() as { access_token: string; refresh_token: string; expires_in: number };
}

describe('password sign-in', () => {
  it('answers a session whose access token identifies the user', async () => {
    const session = await signIn('  Dana.Okoro@Harrowgate.com ');
    expect(session).toMatchObject({ token_type: 'bearer', expires_in: 3600 });
    expect((await whoami(session.access_token)).json()).toEqual({ id: 'u-attorney' });
    expect(ctx.store.state.users.find((u) => u.id === 'u-attorney')!.last_login_at).toBeTruthy();
  });

  it.each([
    ['a wrong password', { email: 'admin@velbrook.law', password: 'Velbrook-admin-27' }, 401],
    ['an unknown address', { email: 'nobody@velbrook.law', password: 'Velbrook-admin-26' }, 401],
    ['an account without password sign-in', { email: 'jordan.kim@gmail.com', password: 'x' }, 401],
    ['no password', { email: 'admin@velbrook.law' }, 422],
    ['a password that is not text', { email: 'admin@velbrook.law', password: 12 }, 422],
    ['no body', undefined, 422],
  ])('refuses %s', async (_what, body, status) => {
    const res = await post('/api/auth/login', body);
    expect(res.statusCode).toBe(status);
    expect(typeof res.json().detail).toBe('string');
    expect(res.json()).not.toHaveProperty('access_token');
  });

  it('tells a wrong password and an unknown address apart in no way', async () => {
    const wrong = await post('/api/auth/login', { email: 'admin@velbrook.law', password: 'nope' });
    const unknown = await post('/api/auth/login', { email: 'ghost@velbrook.law', password: 'nope' });
    expect(wrong.json()).toEqual(unknown.json());
  });

  it('refuses a deactivated account with 403 only once the password is right', async () => {
    ctx.store.state.users.find((u) => u.id === 'u-viewer')!.is_active = false;
    const right = await post('/api/auth/login', {
      email: 'priya.nair@harrowgate.com',
      password: 'Velbrook-viewer-26',
    });
    const wrong = await post('/api/auth/login', { email: 'priya.nair@harrowgate.com', password: 'guess' });
    expect([right.statusCode, wrong.statusCode]).toEqual([403, 401]);
  });

  it('keeps the password out of the request log', async () => {
    await signIn();
    const log = (await app.inject(controlCall(ctx, { method: 'GET', url: '/__control/requests' }))).body;
    expect(log).not.toContain('Velbrook-attorney-26');
    expect(log).toContain('dana.okoro@harrowgate.com');
  });
});

describe('renewal and sign-out', () => {
  it('hands out a new refresh token with each renewal, and the one used is used up', async () => {
    const session = await signIn();
    const first = (await post('/api/auth/refresh', { refresh_token: session.refresh_token })).json();
    expect(first.refresh_token).toEqual(expect.any(String));
    expect(first.refresh_token).not.toBe(session.refresh_token);
    const second = await post('/api/auth/refresh', { refresh_token: first.refresh_token });
    expect(second.statusCode).toBe(200);
    expect((await whoami(second.json().access_token)).json()).toEqual({ id: 'u-attorney' });
  });

  it('ends the whole session when a used refresh token comes back after its moment of grace', async () => {
    vi.useFakeTimers({ now: Date.now(), toFake: ['Date'] });
    const session = await signIn();
    const renewed = (await post('/api/auth/refresh', { refresh_token: session.refresh_token })).json();
    vi.setSystemTime(Date.now() + (REPLACED_TOKEN_GRACE_S + 1) * 1000);
    const reuse = await post('/api/auth/refresh', { refresh_token: session.refresh_token });
    expect(reuse.statusCode).toBe(401);
    // Neither the thief's copy nor the owner's newer tokens go on working.
    expect((await post('/api/auth/refresh', { refresh_token: renewed.refresh_token })).statusCode).toBe(401);
    expect((await whoami(renewed.access_token)).statusCode).toBe(401);
    expect((await whoami(session.access_token)).statusCode).toBe(401);
  });

  it('renews two windows that renew at once with the same token onto one successor, which alone renews next', async () => {
    const session = await signIn();
    const both = await Promise.all(
      [1, 2].map(() => post('/api/auth/refresh', { refresh_token: session.refresh_token })),
    );
    expect(both.map((r) => r.statusCode)).toEqual([200, 200]);
    const [a, b] = both.map((r) => r.json() as { access_token: string; refresh_token: string });
    for (const tokens of [a!, b!]) expect((await whoami(tokens.access_token)).statusCode).toBe(200);
    // Either copy of the successor renews once; the session then moves on without the other.
    const next = await post('/api/auth/refresh', { refresh_token: b!.refresh_token });
    expect(next.statusCode).toBe(200);
    expect((await post('/api/auth/refresh', { refresh_token: next.json().refresh_token })).statusCode).toBe(
      200,
    );
  });

  it('refuses a token older than the one just replaced, even within the moment of grace', async () => {
    const session = await signIn();
    const first = (await post('/api/auth/refresh', { refresh_token: session.refresh_token })).json();
    await post('/api/auth/refresh', { refresh_token: first.refresh_token });
    expect((await post('/api/auth/refresh', { refresh_token: session.refresh_token })).statusCode).toBe(401);
  });

  it('ends the session at sign-out: its access and refresh tokens are refused, another session stays', async () => {
    const session = await signIn();
    const other = await signIn();
    const renewed = (await post('/api/auth/refresh', { refresh_token: session.refresh_token })).json();
    expect((await post('/api/auth/logout', { refresh_token: renewed.refresh_token })).statusCode).toBe(204);
    for (const token of [session.access_token, renewed.access_token])
      expect((await whoami(token)).statusCode).toBe(401);
    expect((await post('/api/auth/refresh', { refresh_token: renewed.refresh_token })).statusCode).toBe(401);
    expect((await whoami(other.access_token)).json()).toEqual({ id: 'u-attorney' });
  });

  it('keeps a signed-out session ended across a reset of the test control surface', async () => {
    const session = await signIn();
    await post('/api/auth/logout', { refresh_token: session.refresh_token });
    ctx.store.reset();
    expect((await whoami(session.access_token)).statusCode).toBe(401);
  });

  type Session = Awaited<ReturnType<typeof signIn>>;
  const foreignRefreshToken = async () => {
    const other = await start();
    const res = await post(
      '/api/auth/login',
      { email: 'admin@velbrook.law', password: 'Velbrook-admin-26' },
      other.app,
    );
    await other.app.close();
    return res.json().refresh_token as string;
  };

  it.each<[string, (session: Session) => Promise<unknown>, number]>([
    ['no refresh token', async () => ({}), 422],
    ['an access token in its place', async (s) => ({ refresh_token: s.access_token }), 401],
    ['a token signed with another key', async () => ({ refresh_token: await foreignRefreshToken() }), 401],
    [
      'a token revoked by sign-out',
      async (s) => {
        expect((await post('/api/auth/logout', { refresh_token: s.refresh_token })).statusCode).toBe(204);
        return { refresh_token: s.refresh_token };
      },
      401,
    ],
  ])('refuses %s', async (_what, bodyFor, status) => {
    const res = await post('/api/auth/refresh', await bodyFor(await signIn()));
    expect(res.statusCode).toBe(status);
    expect(typeof res.json().detail).toBe('string');
  });

  it('refuses renewal for an account deactivated since sign-in', async () => {
    const session = await signIn();
    ctx.store.state.users.find((u) => u.id === 'u-attorney')!.is_active = false;
    expect((await post('/api/auth/refresh', { refresh_token: session.refresh_token })).statusCode).toBe(401);
    expect((await whoami(session.access_token)).statusCode).toBe(401);
  });

  it.each([
    ['a refresh token that is not one', { refresh_token: 'garbage' }],
    ['no body', undefined],
  ])('answers sign-out with 204 for %s', async (_what, body) => {
    expect((await post('/api/auth/logout', body)).statusCode).toBe(204);
  });
});

describe('tokens of a removed user', () => {
  const invite = async (email: string) => {
    const admin = await signIn('admin@velbrook.law', 'Velbrook-admin-26');
    const res = await app.inject({
      method: 'POST',
      url: '/api/auth/users',
      headers: { authorization: `Bearer ${admin.access_token}` },
      payload: { email, role: 'admin', send_email: false },
    });
    expect(res.statusCode).toBe(201);
    return res.json().id as string;
  };

  it('never count for the next person given the same id', async () => {
    const first = await invite('first.hire@velbrook.law');
    const tokens = await openSession(
      ctx,
      ctx.store.state.users.find((u) => u.id === first)!,
    );
    // A reset forgets which ids were handed out, so the next invite gets the same id.
    ctx.store.reset();
    const second = await invite('second.hire@velbrook.law');
    expect(second).toBe(first);
    expect((await whoami(tokens.access_token)).statusCode).toBe(401);
    expect((await post('/api/auth/refresh', { refresh_token: tokens.refresh_token })).statusCode).toBe(401);
  });

  it('are refused once the user is removed, and the id is not handed out again', async () => {
    const first = await invite('first.hire@velbrook.law');
    const tokens = await openSession(
      ctx,
      ctx.store.state.users.find((u) => u.id === first)!,
    );
    const admin = await signIn('admin@velbrook.law', 'Velbrook-admin-26');
    const removed = await app.inject({
      method: 'DELETE',
      url: `/api/access/users/${first}`,
      headers: { authorization: `Bearer ${admin.access_token}` },
    });
    expect(removed.statusCode).toBe(200);
    expect(await invite('second.hire@velbrook.law')).not.toBe(first);
    expect((await whoami(tokens.access_token)).statusCode).toBe(401);
  });
});

describe('token lifetimes', () => {
  it('expires access and refresh tokens after their configured lifetimes', async () => {
    await app.close();
    ({ app, ctx } = await start({
      DEVBACKEND_ACCESS_TTL_SECONDS: '2',
      DEVBACKEND_REFRESH_TTL_SECONDS: '10',
    }));
    vi.useFakeTimers({ toFake: ['Date'] });
    const session = await signIn();
    expect(session.expires_in).toBe(2);
    vi.setSystemTime(Date.now() + 3000);
    expect((await whoami(session.access_token)).statusCode).toBe(401);
    const renewed = await post('/api/auth/refresh', { refresh_token: session.refresh_token });
    expect(renewed.statusCode).toBe(200);
    vi.setSystemTime(Date.now() + 11_000);
    expect(
      (await post('/api/auth/refresh', { refresh_token: renewed.json().refresh_token })).statusCode,
    ).toBe(401);
  });

  it('lets the test control surface shorten lifetimes until the next reset', async () => {
    const set = (payload: unknown) =>
      app.inject(
        controlCall(ctx, { method: 'POST', url: '/__control/token-ttl', payload: payload as object }),
      );
    expect((await set({ access: 0 })).statusCode).toBe(400);
    expect((await set({ access: 35 })).json()).toEqual({ access: 35, refresh: 30 * 24 * 3600 });
    expect((await signIn()).expires_in).toBe(35);
    await app.inject(controlCall(ctx, { method: 'POST', url: '/__control/reset' }));
    expect((await signIn()).expires_in).toBe(3600);
  });

  it('keeps tokens valid across starts only with a configured secret', async () => {
    const session = await signIn();
    const fresh = await start();
    const sameSecretA = await start({ DEVBACKEND_TOKEN_SECRET: 'a-long-enough-test-secret' });
    const sameSecretB = await start({ DEVBACKEND_TOKEN_SECRET: 'a-long-enough-test-secret' });
    const res = await post(
      '/api/auth/login',
      { email: 'dana.okoro@harrowgate.com', password: 'Velbrook-attorney-26' },
      sameSecretA.app,
    );
    expect((await whoami(session.access_token, fresh.app)).statusCode).toBe(401);
    expect((await whoami(res.json().access_token, sameSecretB.app)).statusCode).toBe(200);
    await Promise.all([fresh.app.close(), sameSecretA.app.close(), sameSecretB.app.close()]);
  });
});
