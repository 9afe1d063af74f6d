import { listAllCases } from '../cases';
import { createUser, removeUser, saveFirmCases, sendAccountLink, updateUser } from './api';
import { jsonAnswer, stubFetch } from '../../test/fetchStub';

let stub: ReturnType<typeof stubFetch>;
const answer = (response: Parameters<typeof stubFetch>[0]) => {
  stub = stubFetch(response);
};
const sent = () => stub.sent();
afterEach(() => vi.unstubAllGlobals());

describe('firm, user and case-access calls', () => {
  it.each([
    [
      'createUser without name and firm',
      () => createUser({ email: 'a@b.law', role: 'viewer' }),
      {
        method: 'POST',
        path: '/api/auth/users',
        body: { email: 'a@b.law', role: 'viewer', send_email: true },
      },
    ],
    [
      'createUser with name and firm',
      () => createUser({ email: 'a@b.law', role: 'viewer', full_name: 'A B', org_id: 2, send_email: false }),
      {
        method: 'POST',
        path: '/api/auth/users',
        body: { email: 'a@b.law', role: 'viewer', send_email: false, full_name: 'A B', org_id: 2 },
      },
    ],
    [
      'sendAccountLink with no options',
      () => sendAccountLink('u-1'),
      {
        method: 'POST',
        path: '/api/access/users/u-1/account-link',
        body: { send_email: true, purpose: 'password_reset' },
      },
    ],
    [
      'sendAccountLink for an invite by hand',
      () => sendAccountLink(5, { send_email: false, purpose: 'invite' }),
      {
        method: 'POST',
        path: '/api/access/users/5/account-link',
        body: { send_email: false, purpose: 'invite' },
      },
    ],
    [
      'updateUser, the patch unchanged',
      () => updateUser('u/1', { org_id: null }),
      { method: 'PATCH', path: '/api/access/users/u%2F1', body: { org_id: null } },
    ],
    [
      'saveFirmCases',
      () => saveFirmCases(3, [3, 12, 100]),
      { method: 'PUT', path: '/api/access/firms/3/cases', body: { case_ids: [3, 12, 100] } },
    ],
    [
      'removeUser',
      () => removeUser('u-9'),
      { method: 'DELETE', path: '/api/access/users/u-9', body: undefined },
    ],
    [
      'listAllCases',
      () => listAllCases(),
      { method: 'GET', path: '/api/cases?limit=500&include_skeleton=true', body: undefined },
    ],
  ])('%s sends what the backend expects', async (_what, run, expected) => {
    answer(jsonAnswer(200, {}));
    await run();
    expect(sent()).toMatchObject(expected);
    if (expected.body !== undefined) expect(sent().contentType).toBe('application/json');
  });

  it.each([
    ['a bare list', [{ id: 1 }], [{ id: 1 }]],
    ['an object with cases', { cases: [{ id: 2 }], total: 1 }, [{ id: 2 }]],
    ['an object without cases', { total: 0 }, []],
    ['something else', 'nope', []],
  ])('listAllCases reads %s', async (_what, body, cases) => {
    answer(jsonAnswer(200, body));
    await expect(listAllCases()).resolves.toEqual(cases);
  });

  it('listAllCases keeps only the entries that are records', async () => {
    answer(jsonAnswer(200, [{ id: 1 }, null, 'case', [2], { id: 3 }]));
    await expect(listAllCases()).resolves.toEqual([{ id: 1 }, { id: 3 }]);
  });

  it('raises the label error with its status for a failed call', async () => {
    answer(jsonAnswer(409, {}));
    await expect(removeUser('u-1')).rejects.toMatchObject({ message: 'Remove user error: 409', status: 409 });
  });
});
