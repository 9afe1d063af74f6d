import { digest } from '../store/agentKeys.js';
import { testBackend, type TestBackend } from '../test-support.js';

let backend: TestBackend;
beforeEach(async () => {
  backend = await testBackend();
});
afterEach(() => backend.app.close());

const BASE = '/api/portal/credentials';
const as = (who: string | null) => (method: 'GET' | 'POST', url: string, payload?: object) =>
  backend.as(who)({ method, url, ...(payload ? { payload } : {}) });
const keys = () => backend.ctx.store.state.agentKeys;

describe('personal agent keys', () => {
  it.each(['u-admin', 'u-attorney', 'u-viewer', 'u-cfo', 'u-paralegal'])(
    '%s issues a key once, keeping only its digest, and lists only their own',
    async (who) => {
      const res = await as(who)('POST', BASE, { label: '  MacBook Codex ' });
      expect(res.statusCode).toBe(201);
      expect(res.headers['cache-control']).toBe('no-store');
      const { credential, token, connection } = res.json();
      expect(credential).toMatchObject({
        name: 'MacBook Codex',
        scopes: ['mcp:read', 'mcp:documents'],
        last_used_at: null,
        is_active: true,
      });
      expect(token.startsWith(credential.token_prefix)).toBe(true);
      expect(connection.codex.join('\n')).toContain(`Bearer ${token}`);
      expect(keys().find((k) => k.id === credential.id)).toMatchObject({
        kind: 'personal',
        user_id: who,
        token_sha256: digest(token),
      });
      expect(JSON.stringify(backend.ctx.store.state)).not.toContain(token);

      const listed = await as(who)('GET', BASE);
      expect(listed.body).not.toContain(token);
      expect(listed.json().credentials.map((k: { name: string }) => k.name)).toEqual(['MacBook Codex']);
      const other = who === 'u-admin' ? 'u-viewer' : 'u-admin';
      expect((await as(other)('GET', BASE)).json()).toEqual({ credentials: [] });
    },
  );

  it('keeps them apart from the keys an administrator issues', async () => {
    await as('u-attorney')('POST', BASE, { label: 'Mine' });
    const listed = (await as('u-attorney')('GET', BASE)).json().credentials;
    expect(listed.map((k: { name: string }) => k.name)).toEqual(['Mine']);
    const adminView = await as('u-admin')('GET', '/api/admin/mcp/users/u-attorney/credentials');
    expect(adminView.json().credentials.map((k: { name: string }) => k.name)).not.toContain('Mine');
  });

  it.each([
    ['no label', {}],
    ['a blank label', { label: '   ' }],
    ['a label that is no text', { label: 7 }],
  ])('refuses %s', async (_what, body) => {
    const before = keys().length;
    expect((await as('u-viewer')('POST', BASE, body)).statusCode).toBe(422);
    expect(keys()).toHaveLength(before);
  });

  it('revokes only the caller’s own key', async () => {
    const { credential } = (await as('u-viewer')('POST', BASE, { label: 'Viewer agent' })).json();
    const url = `${BASE}/${credential.id}/revoke`;
    expect((await as('u-attorney')('POST', url)).statusCode).toBe(404);
    expect((await as('u-viewer')('POST', `${BASE}/1/revoke`)).statusCode).toBe(404);
    expect((await as('u-viewer')('POST', `${BASE}/x/revoke`)).statusCode).toBe(404);
    expect(keys().find((k) => k.id === credential.id)!.is_active).toBe(true);
    expect((await as('u-viewer')('POST', url)).json()).toEqual({ id: credential.id, is_active: false });
    expect((await as('u-viewer')('GET', BASE)).json().credentials[0].is_active).toBe(false);
  });

  it('answers 401 without a signed-in user', async () => {
    for (const [method, url] of [
      ['GET', BASE],
      ['POST', BASE],
      ['POST', `${BASE}/1/revoke`],
    ] as const)
      expect((await as(null)(method, url, { label: 'x' })).statusCode).toBe(401);
  });

  it.each([
    ['a role change', { role: 'attorney' }],
    ['a firm change', { org_id: null }],
    ['a deactivation', { is_active: false }],
  ])('ends with %s of its maker', async (_what, patch) => {
    const { credential } = (await as('u-viewer')('POST', BASE, { label: 'Viewer agent' })).json();
    const res = await backend.as('u-admin')({
      method: 'PATCH',
      url: '/api/access/users/u-viewer',
      payload: patch,
    });
    expect(res.statusCode).toBe(200);
    expect(keys().find((k) => k.id === credential.id)!.is_active).toBe(false);
  });

  it('outlives a change that changes nothing', async () => {
    const { credential } = (await as('u-viewer')('POST', BASE, { label: 'Viewer agent' })).json();
    await backend.as('u-admin')({
      method: 'PATCH',
      url: '/api/access/users/u-viewer',
      payload: { role: 'viewer' },
    });
    expect(keys().find((k) => k.id === credential.id)!.is_active).toBe(true);
  });
});
