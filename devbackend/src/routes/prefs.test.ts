import { openSession } from '../sessions.js';
import { testBackend, type TestBackend } from '../test-support.js';

let backend: TestBackend;
beforeEach(async () => {
  backend = await testBackend();
});
afterEach(() => backend.app.close());

const put = (userId: string, payload: unknown) =>
  backend.as(userId)({
    method: 'PUT',
    url: '/api/me/prefs',
    headers: { 'content-type': 'application/json' },
    payload: JSON.stringify(payload),
  });
const get = (userId: string) => backend.as(userId)({ method: 'GET', url: '/api/me/prefs' });

describe('/api/me/prefs', () => {
  it('answers an empty object before the first write', async () => {
    const res = await get('u-viewer');
    expect(res.statusCode).toBe(200);
    expect(res.json()).toEqual({});
  });

  it('replaces the whole object and keeps it per user', async () => {
    await put('u-attorney', { theme: 'dark', case_modules: { hidden: { a: true } }, extra: [1] });
    expect((await put('u-attorney', { theme: 'scotus' })).json()).toEqual({ theme: 'scotus' });
    expect((await get('u-attorney')).json()).toEqual({ theme: 'scotus' });
    expect((await get('u-admin')).json()).toEqual({});
  });

  it.each([
    ['a list', [1]],
    ['null', null],
    ['text', 'dark'],
    ['a number', 3],
  ])('refuses %s with 422 and keeps what was stored', async (_what, payload) => {
    await put('u-cfo', { theme: 'stock' });
    const res = await put('u-cfo', payload);
    expect(res.statusCode).toBe(422);
    expect(res.json()).toEqual({ detail: 'Preferences must be a JSON object' });
    expect((await get('u-cfo')).json()).toEqual({ theme: 'stock' });
  });

  const nested = (depth: number) => {
    let value: unknown = 'leaf';
    for (let i = 1; i < depth; i++) value = { a: value };
    return { deep: value };
  };

  it.each<[string, unknown, number, RegExp]>([
    ['nested 2,000 deep', nested(2000), 422, /at most 16 levels/],
    ['nested a level too deep', nested(17), 422, /at most 16 levels/],
    ['with too many values', { flags: Array.from({ length: 5001 }, () => 0) }, 422, /at most 5000 values/],
    ['over the size limit', { notes: 'x'.repeat(70_000) }, 413, /at most 64 KB/],
  ])(
    'refuses an object %s with a detail, keeping what was stored',
    async (_what, payload, status, detail) => {
      await put('u-cfo', { theme: 'stock' });
      const res = await put('u-cfo', payload);
      expect(res.statusCode).toBe(status);
      expect(res.json().detail).toMatch(detail);
      expect((await get('u-cfo')).json()).toEqual({ theme: 'stock' });
    },
  );

  it('keeps an object as deep as allowed', async () => {
    expect((await put('u-cfo', nested(16))).statusCode).toBe(200);
  });

  it.each([
    ['no token', {}],
    ['a refresh token in place of an access token', null],
    ['a malformed token', { authorization: 'Bearer nonsense' }],
  ])('answers 401 for %s', async (_what, headers) => {
    const auth = headers ?? {
      authorization: `Bearer ${(await openSession(backend.ctx, backend.ctx.store.state.users[0]!)).refresh_token}`,
    };
    for (const method of ['GET', 'PUT'] as const) {
      const res = await backend.app.inject({
        method,
        url: '/api/me/prefs',
        headers: auth,
        payload: method === 'PUT' ? {} : undefined,
      });
      expect(res.statusCode).toBe(401);
    }
  });

  it('forgets every object on reset', async () => {
    await put('u-admin', { theme: 'dark' });
    backend.ctx.store.reset();
    expect((await get('u-admin')).json()).toEqual({});
  });
});
