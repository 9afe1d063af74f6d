import { testBackend, type TestBackend } from '../test-support.js';

let backend: TestBackend;
beforeEach(async () => {
  backend = await testBackend();
});
afterEach(() => backend.app.close());

describe('current user', () => {
  it.each([
    ['u-admin', { role: 'admin', color: 'violet', org_id: null, password_login: true, google_login: false }],
    ['u-viewer', { role: 'viewer', color: 'sky', org_id: 1, password_login: true }],
    ['u-paralegal', { role: 'paralegal', color: null, full_name: 'Rosa Delgado' }],
    ['u-google', { role: 'attorney', google_login: true, password_login: false }],
  ])('answers %s with the fields the client reads', async (id, expected) => {
    const res = await backend.as(id)({ method: 'GET', url: '/api/auth/me' });
    expect(res.json()).toMatchObject({ id, ...expected });
    expect(Object.keys(res.json()).sort()).toEqual(
      ['color', 'email', 'full_name', 'google_login', 'id', 'org_id', 'password_login', 'role'].sort(),
    );
  });

  it('needs a signed-in user', async () => {
    expect((await backend.as(null)({ method: 'GET', url: '/api/auth/me' })).statusCode).toBe(401);
  });

  it.each([
    [{ color: 'crimson' }, 200, 'crimson'],
    [{ color: null }, 200, null],
    [{}, 422, 'teal'],
    [{ colour: 'crimson' }, 422, 'teal'],
    [{ color: 'chartreuse' }, 422, 'teal'],
    [{ color: 7 }, 422, 'teal'],
  ])('stores the colour of %j only when it is a palette slug or none', async (payload, status, stored) => {
    const res = await backend.as('u-attorney')({ method: 'PUT', url: '/api/auth/me/color', payload });
    expect(res.statusCode).toBe(status);
    const me = await backend.as('u-attorney')({ method: 'GET', url: '/api/auth/me' });
    expect(me.json().color).toBe(stored);
  });
});
