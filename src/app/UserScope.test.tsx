import { act, render, screen } from '@testing-library/react';
import { useQuery } from '@tanstack/react-query';
import { QueryClientProvider } from '@tanstack/react-query';
import { MemoryRouter } from 'react-router';
import { clearSession, saveSession } from '../lib/session';
import { queryClient } from '../lib/queryClient';
import { useLayoutStore } from '../lib/layoutStore';
import { clearSessionEnded, markSessionEnded } from '../lib/sessionEnded';
import { useMe } from '../features/auth';
import { UserScope } from './UserScope';

/** A view that shows the current user, as the application's chrome does. */
function Me() {
  useMe();
  return <p>app</p>;
}

const token = (sub: string) => `h.${btoa(JSON.stringify({ sub }))}.s`;
const cached = () => queryClient.getQueryData(['cases', {}]);
const asked = () =>
  vi.mocked(fetch).mock.calls.filter(([input]) => String(input).endsWith('/api/auth/me')).length;

beforeEach(() => {
  localStorage.clear();
  queryClient.clear();
  clearSessionEnded();
  useLayoutStore.setState(useLayoutStore.getInitialState());
});
afterEach(() => vi.unstubAllGlobals());

describe('UserScope', () => {
  it('forgets the server-state cache when the signed-in person changes, not on a renewal', () => {
    saveSession({ access_token: token('u-1') });
    render(
      <MemoryRouter>
        <UserScope>
          <p>app</p>
        </UserScope>
      </MemoryRouter>,
    );
    queryClient.setQueryData(['cases', {}], ['case of u-1']);
    act(() => useLayoutStore.getState().setActiveCaseId(12));
    act(() => void saveSession({ access_token: token('u-1'), refresh_token: 'r' }));
    expect(cached()).toEqual(['case of u-1']);
    expect(useLayoutStore.getState().activeCaseId).toBe(12);
    act(() => void saveSession({ access_token: token('u-2') }));
    expect(cached()).toBeUndefined();
    expect(useLayoutStore.getState().activeCaseId).toBeNull();
    queryClient.setQueryData(['cases', {}], ['case of u-2']);
    act(() => clearSession());
    expect(cached()).toBeUndefined();
  });

  it('forgets outside render: a view showing the cache never updates while another renders', () => {
    const errors = vi.spyOn(console, 'error').mockImplementation(() => {});
    function Cases() {
      const { data } = useQuery({ queryKey: ['cases', {}], queryFn: () => new Promise<string[]>(() => {}) });
      return <p>{data?.join() ?? 'nothing'}</p>;
    }
    saveSession({ access_token: token('u-1') });
    queryClient.setQueryData(['cases', {}], ['case of u-1']);
    render(
      <QueryClientProvider client={queryClient}>
        <UserScope>
          <Cases />
        </UserScope>
      </QueryClientProvider>,
    );
    expect(screen.getByText('case of u-1')).toBeInTheDocument();
    act(() => void saveSession({ access_token: token('u-2') }));
    expect(screen.queryByText('case of u-1')).toBeNull();
    expect(screen.getByText('nothing')).toBeInTheDocument();
    expect(errors.mock.calls.flat().join(' ')).not.toMatch(/while rendering a different component/);
    errors.mockRestore();
  });

  it.each([
    ['the same person signs in again: their work in progress is still there', 'u-1', 12],
    ['another person signs in: nothing of the first is left', 'u-2', null],
  ])(
    'after a session the server ended, forgets the server data at once and, when %s',
    (_what, next, activeCase) => {
      vi.stubGlobal(
        'fetch',
        vi.fn(async () => new Response('{}', { status: 401 })),
      );
      saveSession({ access_token: token('u-1') });
      render(
        <MemoryRouter>
          <UserScope>
            <Me />
          </UserScope>
        </MemoryRouter>,
      );
      queryClient.setQueryData(['cases', {}], ['case of u-1']);
      act(() => useLayoutStore.getState().setActiveCaseId(12));
      vi.mocked(fetch).mockClear();
      act(() => {
        markSessionEnded();
        clearSession();
      });
      expect(cached()).toBeUndefined();
      // Nobody is asked for while nobody is signed in.
      expect(asked()).toBe(0);
      expect(useLayoutStore.getState().activeCaseId).toBe(12);
      act(() => void saveSession({ access_token: token(next) }));
      expect(useLayoutStore.getState().activeCaseId).toBe(activeCase);
    },
  );

  it('forgets everything at a sign-out', () => {
    saveSession({ access_token: token('u-1') });
    render(
      <MemoryRouter>
        <UserScope>
          <p>app</p>
        </UserScope>
      </MemoryRouter>,
    );
    act(() => useLayoutStore.getState().setActiveCaseId(12));
    act(() => clearSession());
    act(() => void saveSession({ access_token: token('u-1') }));
    expect(useLayoutStore.getState().activeCaseId).toBeNull();
  });
});
