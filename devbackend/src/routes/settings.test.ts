import { testBackend, type TestBackend } from '../test-support.js';

let backend: TestBackend;
beforeEach(async () => {
  backend = await testBackend({ DEVBACKEND_TEST_CONTROL: '1' });
});
afterEach(() => backend.app.close());

const get = (who: string | null) => backend.as(who)({ method: 'GET', url: '/api/settings/api-keys' });
const put = (who: string | null, provider: string, payload: unknown) =>
  backend.as(who)({
    method: 'PUT',
    url: `/api/settings/api-keys/${provider}`,
    headers: { 'content-type': 'application/json' },
    payload: JSON.stringify(payload),
  });

const SERVER_DEFAULTS = {
  anthropic: { configured: true, source: 'env' },
  openai: { configured: true, source: 'env' },
  gemini: { configured: false, source: null },
  xai: { configured: false, source: null },
};

describe('/api/settings/api-keys', () => {
  it('names the server’s default keys until the user saves their own', async () => {
    expect((await get('u-attorney')).json()).toEqual(SERVER_DEFAULTS);
  });

  it.each([
    ['over a server default', 'anthropic', { configured: true, source: 'env' }],
    ['where there is none', 'xai', { configured: false, source: null }],
  ])('saves a key %s, per user, and removal falls back', async (_where, provider, fallback) => {
    const saved = await put('u-cfo', provider, { api_key: '  sk-test-123  ' });
    expect(saved.statusCode).toBe(200);
    expect(saved.json()[provider]).toEqual({ configured: true, source: 'user' });
    expect((await get('u-cfo')).json()[provider]).toEqual({ configured: true, source: 'user' });
    expect((await get('u-attorney')).json()).toEqual(SERVER_DEFAULTS);
    expect((await put('u-cfo', provider, { api_key: null })).json()[provider]).toEqual(fallback);
  });

  it('never gives a stored key back, nor keeps it in the clear, nor logs it', async () => {
    await put('u-admin', 'gemini', { api_key: 'AIza-secret-value' });
    expect((await get('u-admin')).body).not.toContain('AIza-secret-value');
    expect(JSON.stringify(backend.ctx.store.state)).not.toContain('AIza-secret-value');
    await put('u-admin', 'gemini', { api_key: null });
    const log = (await backend.control({ method: 'GET', url: '/__control/requests' })).json();
    expect(log.map((r: { method: string; body: unknown }) => [r.method, r.body])).toEqual([
      ['PUT', { api_key: '[redacted]' }],
      ['GET', null],
      ['PUT', { api_key: null }],
    ]);
  });

  it('removes the key for an empty key', async () => {
    await put('u-admin', 'openai', { api_key: 'sk-own' });
    expect((await put('u-admin', 'openai', { api_key: '   ' })).json().openai).toEqual({
      configured: true,
      source: 'env',
    });
  });

  it.each([
    ['a key that is no text', 'openai', { api_key: 42 }, 422],
    ['an overlong key', 'openai', { api_key: 'k'.repeat(513) }, 422],
    ['no key at all', 'openai', {}, 422],
    ['a key under another name', 'openai', { apikey: 'sk-other' }, 422],
    ['an unknown provider', 'mistral', { api_key: 'x' }, 404],
  ])('refuses %s, keeping the stored key', async (_what, provider, body, status) => {
    await put('u-admin', 'openai', { api_key: 'sk-own' });
    const stored = structuredClone(backend.ctx.store.state.providerKeys);
    expect((await put('u-admin', provider, body)).statusCode).toBe(status);
    expect(backend.ctx.store.state.providerKeys).toEqual(stored);
    expect((await get('u-admin')).json().openai).toEqual({ configured: true, source: 'user' });
  });

  it.each([
    ['a viewer', 'u-viewer', 403],
    ['an unknown role', 'u-paralegal', 403],
    ['nobody', null, 401],
  ])('refuses %s', async (_who, who, status) => {
    expect((await get(who)).statusCode).toBe(status);
    expect((await put(who, 'openai', { api_key: 'sk-x' })).statusCode).toBe(status);
    expect(backend.ctx.store.state.providerKeys).toEqual([]);
  });
});
