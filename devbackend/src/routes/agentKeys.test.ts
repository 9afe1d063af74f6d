import { digest, isTestKeyName } from '../store/agentKeys.js';
import { testBackend, type TestBackend } from '../test-support.js';

let backend: TestBackend;
beforeEach(async () => {
  backend = await testBackend();
});
afterEach(() => backend.app.close());

const admin = (method: 'GET' | 'POST' | 'DELETE', url: string, payload?: object) =>
  backend.as('u-admin')({ method, url, ...(payload ? { payload } : {}) });
const keys = () => backend.ctx.store.state.agentKeys;
const USER_SCOPES = ['mcp:read', 'mcp:documents'];
const OPERATOR_SCOPES = [...USER_SCOPES, 'mcp:portfolio'];

describe('agent key administration', () => {
  const newKey = { name: 'x', scopes: USER_SCOPES };
  it.each([
    ['GET', '/api/admin/mcp/users/u-attorney/credentials', undefined],
    ['POST', '/api/admin/mcp/users/u-attorney/credentials', newKey],
    ['GET', '/api/admin/mcp/operator-credentials', undefined],
    ['POST', '/api/admin/mcp/operator-credentials', newKey],
    ['POST', '/api/admin/mcp/credentials/1/revoke', undefined],
    ['DELETE', '/api/admin/mcp/credentials/2', undefined],
    ['GET', '/api/admin/mcp/credentials/unused-test/preview', undefined],
    ['POST', '/api/admin/mcp/credentials/unused-test/revoke', undefined],
  ] as const)('%s %s is for administrators only', async (method, url, payload) => {
    const before = structuredClone(keys());
    for (const [who, status] of [
      [null, 401],
      ['u-attorney', 403],
      ['u-viewer', 403],
      ['u-cfo', 403],
    ] as const) {
      const res = await backend.as(who)({ method, url, ...(payload ? { payload } : {}) });
      expect([who, res.statusCode]).toEqual([who, status]);
    }
    expect(keys()).toEqual(before);
  });

  it('lists a user’s keys without their digests', async () => {
    const res = await admin('GET', '/api/admin/mcp/users/u-attorney/credentials');
    const listed = res.json().credentials;
    expect(listed.map((k: { name: string; is_active: boolean }) => [k.name, k.is_active])).toEqual([
      ["Dana's Claude desktop", true],
      ['Old laptop Codex', false],
    ]);
    expect(Object.keys(listed[0]).sort()).toEqual(
      ['id', 'is_active', 'last_used_at', 'name', 'scopes', 'token_prefix'].sort(),
    );
    expect((await admin('GET', '/api/admin/mcp/users/u-nobody/credentials')).statusCode).toBe(404);
  });

  it.each([
    ['a user', '/api/admin/mcp/users/u-attorney2/credentials', USER_SCOPES],
    ['an operator', '/api/admin/mcp/operator-credentials', OPERATOR_SCOPES],
  ])('issues %s key once, keeping only its digest', async (_kind, url, scopes) => {
    const res = await admin('POST', url, { name: '  Claude desktop ', scopes: [...scopes].reverse() });
    expect(res.statusCode).toBe(201);
    expect(res.headers['cache-control']).toBe('no-store');
    const { credential, token, connection } = res.json();
    expect(credential).toMatchObject({ name: 'Claude desktop', scopes, last_used_at: null, is_active: true });
    expect(token.startsWith(credential.token_prefix)).toBe(true);
    expect(connection).toMatchObject({
      gateway_url: 'http://127.0.0.1:8787/mcp',
      auth_header: `Authorization: Bearer ${token}`,
      scopes,
    });
    const stored = keys().find((k) => k.id === credential.id)!;
    expect(stored.token_sha256).toBe(digest(token));
    expect(JSON.stringify(backend.ctx.store.state)).not.toContain(token);
    const listed = await admin('GET', url);
    expect(listed.body).not.toContain(token);
  });

  it.each([
    ['a portfolio scope on a user key', '/api/admin/mcp/users/u-viewer/credentials', OPERATOR_SCOPES],
    ['an unknown scope', '/api/admin/mcp/operator-credentials', ['mcp:write']],
    ['no scopes', '/api/admin/mcp/operator-credentials', []],
  ])('refuses %s', async (_what, url, scopes) => {
    const before = keys().length;
    expect((await admin('POST', url, { name: 'k', scopes })).statusCode).toBe(422);
    expect((await admin('POST', url, { name: '  ', scopes: USER_SCOPES })).statusCode).toBe(422);
    expect(keys()).toHaveLength(before);
  });

  it('revokes a key, deletes only revoked keys and never hands a deleted id out again', async () => {
    expect((await admin('DELETE', '/api/admin/mcp/credentials/1')).statusCode).toBe(409);
    expect((await admin('POST', '/api/admin/mcp/credentials/1/revoke')).json()).toEqual({
      id: 1,
      is_active: false,
    });
    const highest = Math.max(...keys().map((k) => k.id));
    expect((await admin('DELETE', `/api/admin/mcp/credentials/${highest}`)).statusCode).toBe(204);
    expect((await admin('DELETE', '/api/admin/mcp/credentials/1')).statusCode).toBe(204);
    expect(keys().some((k) => k.id === 1 || k.id === highest)).toBe(false);
    expect((await admin('DELETE', '/api/admin/mcp/credentials/1')).statusCode).toBe(404);
    const issued = await admin('POST', '/api/admin/mcp/operator-credentials', {
      name: 'digest',
      scopes: OPERATOR_SCOPES,
    });
    expect(issued.json().credential.id).toBe(highest + 1);
  });

  it('previews and switches off only unused test keys tied to no firm', async () => {
    await admin('POST', '/api/admin/mcp/users/u-attorney/credentials', {
      name: 'test key',
      scopes: USER_SCOPES,
    });
    const preview = (await admin('GET', '/api/admin/mcp/credentials/unused-test/preview')).json();
    expect(preview).toMatchObject({ qualifying_count: 1, skipped: { already_revoked: 1, in_use: 1 } });
    expect(preview.credentials.map((k: { name: string }) => k.name)).toEqual(['e2e-operator-test-0412']);
    expect((await admin('POST', '/api/admin/mcp/credentials/unused-test/revoke')).json()).toEqual({
      revoked_count: 1,
    });
    expect(keys().find((k) => k.name === 'e2e-operator-test-0412')!.is_active).toBe(false);
    expect(keys().find((k) => k.name === 'test key')!.is_active).toBe(true);
    expect((await admin('POST', '/api/admin/mcp/credentials/unused-test/revoke')).json()).toEqual({
      revoked_count: 0,
    });
  });

  it.each([
    ['e2e-operator-0412', true],
    ['Smoke run', true],
    ['test', true],
    ['Testing harness', true],
    ['Portfolio digest agent', false],
    ['contest entries', false],
    ['latest docs', false],
  ])('reads %j as a test key name: %s', (name, expected) => {
    expect(isTestKeyName(name)).toBe(expected);
  });
});
