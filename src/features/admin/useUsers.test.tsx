import { act, renderHook, waitFor } from '@testing-library/react';
import { ApiError } from '../../lib/api';
import { showToast } from '../../components/toast';
import { listUsers, removeUser, updateUser } from './api';
import type { AccessUser } from './model';
import { useUsers } from './useUsers';
import { deferred } from '../../test/deferred';
import { QueryWrapper } from '../../test/queryWrapper';

vi.mock('../../components/toast', () => ({ showToast: vi.fn() }));
vi.mock('./api', async (importOriginal) => {
  const actual = await importOriginal<typeof import('./api')>();
  const listUsers = vi.fn();
  return {
    ...actual,
    listUsers,
    updateUser: vi.fn(),
    removeUser: vi.fn(),
    // The section's read goes to the stand-in too.
    adminQueries: {
      ...actual.adminQueries,
      users: (visit: number) => ({ ...actual.adminQueries.users(visit), queryFn: () => listUsers() }),
    },
  };
});

const user = (id: string, role: string, org_id: number | null): AccessUser => ({
  id,
  email: `${id}@firm.law`,
  role,
  org_id,
  is_active: true,
  last_login_at: null,
  password_login: true,
});

async function mounted() {
  vi.mocked(listUsers).mockResolvedValue([
    user('a', 'viewer', 1),
    user('b', 'attorney', 2),
    user('c', 'cfo', null),
  ]);
  const hook = renderHook(() => useUsers(), { wrapper: QueryWrapper });
  await waitFor(() => expect(hook.result.current.users).toHaveLength(3));
  return hook;
}

const row = (hook: { result: { current: ReturnType<typeof useUsers> } }, id: string) =>
  hook.result.current.users!.find((u) => u.id === id);

beforeEach(() => {
  vi.mocked(showToast).mockReset();
  vi.mocked(updateUser).mockReset();
  vi.mocked(removeUser).mockReset();
});

describe('optimistic user changes', () => {
  it('puts back only the failed field, keeping a later change of the same field and other rows', async () => {
    const hook = await mounted();
    const first = deferred<Partial<AccessUser>>();
    vi.mocked(updateUser)
      .mockReturnValueOnce(first.promise)
      .mockResolvedValueOnce({ id: 'a', role: 'admin' })
      .mockResolvedValueOnce({ id: 'b', org_id: 3 });
    let failing!: Promise<void>;
    act(() => {
      failing = hook.result.current.change(row(hook, 'a')!, { role: 'cfo' }, 'change role for');
    });
    await act(() => hook.result.current.change(row(hook, 'a')!, { role: 'admin' }, 'change role for'));
    await act(() => hook.result.current.change(row(hook, 'b')!, { org_id: 3 }, 'change firm for'));
    await act(async () => {
      first.reject(new Error('Boom'));
      await failing;
    });
    expect([row(hook, 'a')!.role, row(hook, 'b')!.org_id]).toEqual(['admin', 3]);
    expect(showToast).toHaveBeenCalledWith('error', 'Could not change role for a@firm.law: Boom');
  });

  it('rolls the failed field back when nothing changed it since', async () => {
    const hook = await mounted();
    vi.mocked(updateUser).mockRejectedValue(new Error('Boom'));
    await act(() => hook.result.current.change(row(hook, 'c')!, { org_id: 2 }, 'change firm for'));
    expect(row(hook, 'c')!.org_id).toBeNull();
  });

  it.each([
    [409, 'b is still counsel on 3 cases.'],
    [500, 'Could not remove b@firm.law: b is still counsel on 3 cases.'],
  ])('puts a removed user back in place after a %i', async (status, text) => {
    const hook = await mounted();
    vi.mocked(removeUser).mockRejectedValue(new ApiError('b is still counsel on 3 cases.', status));
    await act(() => hook.result.current.remove(row(hook, 'b')!));
    expect(hook.result.current.users!.map((u) => u.id)).toEqual(['a', 'b', 'c']);
    expect(showToast).toHaveBeenCalledWith('error', text);
  });
});
