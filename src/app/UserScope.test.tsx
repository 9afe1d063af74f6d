import { act, render } from '@testing-library/react';
import { MemoryRouter } from 'react-router';
import { clearSession, saveSession } from '../lib/session';
import { queryClient } from '../lib/queryClient';
import { useLayoutStore } from '../features/case-page';
import { UserScope } from './UserScope';

const token = (sub: string) => `h.${btoa(JSON.stringify({ sub }))}.s`;
const cached = () => queryClient.getQueryData(['cases', {}]);

beforeEach(() => {
  localStorage.clear();
  queryClient.clear();
});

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
});
