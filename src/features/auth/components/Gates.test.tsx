import { act, render, screen } from '@testing-library/react';
import { useEffect } from 'react';
import { MemoryRouter } from 'react-router';
import { clearSession, saveSession } from '../../../lib/session';
import type { IdentitySession } from '../identity';
import { SessionGate } from './Gates';

const identity = vi.hoisted(() => ({ current: {} as Partial<IdentitySession> }));
vi.mock('../identity', () => ({ useIdentitySession: () => identity.current }));

const token = (sub: string) => `h.${btoa(JSON.stringify({ sub }))}.s`;
let mounts = 0;
function Application() {
  useEffect(() => {
    mounts += 1;
  }, []);
  return <p>the application</p>;
}

beforeEach(() => {
  localStorage.clear();
  mounts = 0;
  identity.current = { available: true, isLoading: false, isAuthenticated: false };
});

function gate() {
  return render(
    <MemoryRouter>
      <SessionGate>
        <Application />
      </SessionGate>
    </MemoryRouter>,
  );
}

describe('session gate', () => {
  it.each([
    ['a local session, while the provider still loads', true, { isLoading: true }, 'the application'],
    ['no local session while the provider loads', false, { isLoading: true }, 'Checking session…'],
    [
      'a provider user',
      false,
      { isAuthenticated: true, user: { sub: 'google-oauth2|1' } },
      'the application',
    ],
    ['nobody', false, {}, 'Welcome to Velbrook'],
  ])('shows for %s: %s', (_what, local, state, text) => {
    if (local) saveSession({ access_token: token('u-1') });
    identity.current = { ...identity.current, ...state };
    gate();
    expect(screen.getByText(text)).toBeInTheDocument();
  });

  it('follows sign-in and sign-out without a reload, and mounts the application afresh for another user', () => {
    gate();
    expect(screen.getByText('Welcome to Velbrook')).toBeInTheDocument();
    act(() => void saveSession({ access_token: token('u-1') }));
    expect(screen.getByText('the application')).toBeInTheDocument();
    // A renewal keeps the user: the application stays mounted.
    act(() => void saveSession({ access_token: token('u-1'), refresh_token: 'r' }));
    expect(mounts).toBe(1);
    // Another window signs in as someone else.
    act(() => void saveSession({ access_token: token('u-2') }));
    expect(mounts).toBe(2);
    act(() => clearSession());
    expect(screen.getByText('Welcome to Velbrook')).toBeInTheDocument();
  });
});
