import { testBackend, type TestBackend } from '../test-support.js';

// Case 12 belongs to firm 1 (Dana Okoro, attorney, leads it); case 3 belongs to firm 1 too and is
// granted to Marcus Bell of firm 2.
let backend: TestBackend;
beforeEach(async () => {
  backend = await testBackend();
});
afterEach(() => backend.app.close());

const list = async (caseId: number, user = 'u-admin') =>
  (await backend.as(user)({ method: 'GET', url: `/api/cases/${caseId}/assignments` })).json() as {
    user_id: string;
    role: string;
  }[];
const add = (caseId: number, body: unknown, user = 'u-admin') =>
  backend.as(user)({ method: 'POST', url: `/api/cases/${caseId}/assignments`, payload: body as object });
const remove = (caseId: number, userId: string, user = 'u-admin') =>
  backend.as(user)({ method: 'DELETE', url: `/api/cases/${caseId}/assignments/${userId}` });

describe('case assignments', () => {
  it('lists the firm’s counsel with their names, for anyone who may see the case', async () => {
    const res = await backend.as('u-viewer')({ method: 'GET', url: '/api/cases/12/assignments' });
    expect(res.statusCode).toBe(200);
    expect(res.json()).toEqual([
      {
        user_id: 'u-attorney',
        role: 'lead',
        full_name: 'Dana Okoro',
        email: 'dana.okoro@harrowgate.com',
        color: 'teal',
      },
    ]);
    expect(
      (await backend.as('u-attorney2')({ method: 'GET', url: '/api/cases/12/assignments' })).statusCode,
    ).toBe(403);
  });

  it('lists no one whose account was removed', async () => {
    await backend.as('u-admin')({ method: 'DELETE', url: '/api/access/users/u-attorney' });
    await expect(list(12)).resolves.toEqual([]);
  });

  it('lets an administrator add and remove counsel', async () => {
    const added = await add(12, { user_id: 'u-viewer', role: 'assigned' });
    expect(added.statusCode).toBe(201);
    expect(added.json()).toMatchObject({ user_id: 'u-viewer', role: 'assigned', full_name: 'Priya Nair' });
    expect((await list(12)).map((a) => a.user_id)).toEqual(['u-attorney', 'u-viewer']);
    const removed = await remove(12, 'u-attorney');
    expect(removed.statusCode).toBe(204);
    expect(removed.body).toBe('');
    expect((await list(12)).map((a) => a.user_id)).toEqual(['u-viewer']);
  });

  it.each<[string, unknown, number, string]>([
    [
      'an unknown role',
      { user_id: 'u-viewer', role: 'partner' },
      422,
      'role must be one of lead, assigned, case_admin',
    ],
    ['an unknown user', { user_id: 'u-nobody', role: 'lead' }, 422, 'user_id must name an active user'],
    [
      'someone without access to the case',
      { user_id: 'u-attorney2', role: 'lead' },
      422,
      'Marcus Bell has no access to this case',
    ],
    [
      'someone already on it',
      { user_id: 'u-attorney', role: 'assigned' },
      409,
      'Dana Okoro is already assigned to this case',
    ],
  ])('refuses %s', async (_, body, status, detail) => {
    const res = await add(12, body);
    expect(res.statusCode).toBe(status);
    expect(res.json()).toEqual({ detail });
  });

  it('lets only administrators and the case’s own admins change counsel', async () => {
    expect((await add(12, { user_id: 'u-viewer', role: 'assigned' }, 'u-attorney')).statusCode).toBe(403);
    expect((await add(12, { user_id: 'u-viewer', role: 'assigned' }, 'u-viewer')).statusCode).toBe(403);
    expect((await add(12, { user_id: 'u-attorney', role: 'case_admin' }, 'u-admin')).statusCode).toBe(409);
    await remove(12, 'u-attorney');
    await add(12, { user_id: 'u-attorney', role: 'case_admin' });
    expect((await add(12, { user_id: 'u-viewer', role: 'assigned' }, 'u-attorney')).statusCode).toBe(201);
    expect((await remove(12, 'u-viewer', 'u-attorney')).statusCode).toBe(204);
    expect((await remove(12, 'u-viewer', 'u-attorney')).statusCode).toBe(404);
  });
});
