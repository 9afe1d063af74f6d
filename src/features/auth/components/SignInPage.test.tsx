import { render, screen, waitFor } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { MemoryRouter } from 'react-router';
import { SESSION_KEY } from '../../../lib/session';
import { SESSION_ENDED_NOTICE, clearSessionEnded, markSessionEnded } from '../../../lib/sessionEnded';
import type { IdentitySession } from '../identity';
import { RESET_NEEDS_ADDRESS, SignInPage } from './SignInPage';

const identity = vi.hoisted(() => ({ current: null as Partial<IdentitySession> | null }));
vi.mock('../identity', () => ({ useIdentitySession: () => identity.current }));
vi.mock('../../../lib/config', async (importOriginal) => {
  const original = await importOriginal<typeof import('../../../lib/config')>();
  return {
    ...original,
    config: { ...original.config, mailDomainCompletions: [{ stem: 'gmail', suffix: '.com' }] },
  };
});

const json = (status: number, body: unknown) => new Response(JSON.stringify(body), { status });
const SESSION = { access_token: 'h.e30.s', refresh_token: 'r' };

let fetchMock: ReturnType<typeof vi.fn>;
beforeEach(() => {
  localStorage.clear();
  identity.current = {
    available: true,
    isLoading: false,
    isAuthenticated: false,
    loginWithRedirect: vi.fn(async () => {}),
  };
  fetchMock = vi.fn(async () => json(200, SESSION));
  vi.stubGlobal('fetch', fetchMock);
  clearSessionEnded();
});
afterEach(() => vi.unstubAllGlobals());

function open() {
  render(
    <MemoryRouter>
      <SignInPage />
    </MemoryRouter>,
  );
  return userEvent.setup();
}

const bodies = (path: string) =>
  fetchMock.mock.calls
    .filter(([url]) => String(url).endsWith(path))
    .map(([, init]) => JSON.parse(String((init as RequestInit).body)));

async function fill(user: ReturnType<typeof userEvent.setup>, email: string, password: string) {
  if (email) await user.type(screen.getByLabelText('Work email'), email);
  if (password) await user.type(screen.getByLabelText('Password'), password);
}

describe('the reason it shows', () => {
  it.each([
    ['a session the server ended', true, SESSION_ENDED_NOTICE],
    ['a first visit or a sign-out', false, ''],
  ])('after %s', (_what, ended, notice) => {
    if (ended) markSessionEnded();
    open();
    expect(screen.getByRole('status')).toHaveTextContent(notice);
  });
});

describe('password sign-in', () => {
  it.each([
    ['jane@gmail', 'jane@gmail.com'],
    [' Jane@Harrowgate.com ', 'jane@harrowgate.com'],
  ])('sends %j as %j and keeps the answer as the session', async (typed, sent) => {
    const user = open();
    await fill(user, typed, 'secret');
    await user.click(screen.getByRole('button', { name: 'Sign in' }));
    await waitFor(() => expect(bodies('/api/auth/login')).toEqual([{ email: sent, password: 'secret' }]));
    await waitFor(() => expect(JSON.parse(localStorage.getItem(SESSION_KEY)!)).toEqual(SESSION));
    expect(screen.getByRole('button', { name: 'Sign in' })).toBeDisabled();
  });

  it('sends nothing without a password', async () => {
    const user = open();
    await fill(user, 'jane@gmail.com', '');
    await user.click(screen.getByRole('button', { name: 'Sign in' }));
    expect(fetchMock).not.toHaveBeenCalled();
  });

  it('sends one request for two quick submits', async () => {
    fetchMock.mockImplementation(() => new Promise(() => {}));
    const user = open();
    await fill(user, 'jane@gmail.com', 'secret');
    const form = screen.getByRole('form', { name: 'Sign in' }) as HTMLFormElement;
    form.requestSubmit();
    form.requestSubmit();
    expect(fetchMock).toHaveBeenCalledTimes(1);
  });

  it.each([
    [
      'the backend’s detail',
      json(401, { detail: 'Incorrect email or password.' }),
      'Incorrect email or password.',
    ],
    ['the fallback', json(401, {}), 'Sign-in failed. Check your email and password.'],
    [
      'a plain sentence when no answer came',
      new TypeError('Failed to fetch'),
      'Could not reach the server. Check your connection and try again.',
    ],
  ])('shows %s on a refusal and keeps the form', async (_what, answer, message) => {
    fetchMock.mockImplementationOnce(async () => {
      if (answer instanceof Error) throw answer;
      return answer;
    });
    const user = open();
    await fill(user, 'jane@gmail.com', 'secret');
    await user.click(screen.getByRole('button', { name: 'Sign in' }));
    expect(await screen.findByRole('alert')).toHaveTextContent(message);
    expect(screen.getByLabelText('Work email')).toHaveValue('jane@gmail.com');
    expect(screen.getByRole('button', { name: 'Sign in' })).toBeEnabled();
  });
});

describe('password reset', () => {
  it('asks for the completed address, like sign-in, and shows the answer', async () => {
    fetchMock.mockResolvedValueOnce(json(200, { message: 'A reset link is on its way.' }));
    const user = open();
    await fill(user, 'Jane@Gmail', '');
    await user.click(screen.getByRole('button', { name: 'Forgot password?' }));
    expect(await screen.findByRole('status')).toHaveTextContent('A reset link is on its way.');
    expect(bodies('/api/auth/password/forgot')).toEqual([{ email: 'jane@gmail.com' }]);
  });

  it.each([
    ['without an address', '', null, RESET_NEEDS_ADDRESS],
    [
      'when the service fails',
      'jane@gmail.com',
      json(500, { detail: 'x' }),
      'Password reset is temporarily unavailable.',
    ],
  ])('shows an error %s', async (_what, email, response, message) => {
    if (response) fetchMock.mockResolvedValueOnce(response);
    const user = open();
    await fill(user, email, '');
    await user.click(screen.getByRole('button', { name: 'Forgot password?' }));
    expect(await screen.findByRole('alert')).toHaveTextContent(message);
    if (!email) expect(fetchMock).not.toHaveBeenCalled();
  });
});

describe('identity-provider sign-in', () => {
  it('signs in through the Google connection and returns to the current address', async () => {
    window.history.replaceState(null, '', '/cases/12?tab=Docket#top');
    const user = open();
    await user.click(screen.getByRole('button', { name: 'Continue with Google' }));
    expect(identity.current!.loginWithRedirect).toHaveBeenCalledWith({
      authorizationParams: { connection: 'google-oauth2' },
      appState: { returnTo: '/cases/12?tab=Docket#top' },
    });
    window.history.replaceState(null, '', '/');
  });

  it('offers no identity-provider sign-in in a build without a tenant', () => {
    identity.current = { ...identity.current, available: false };
    open();
    expect(screen.queryByRole('button', { name: 'Continue with Google' })).toBeNull();
    expect(screen.getByRole('button', { name: 'Sign in' })).toBeInTheDocument();
  });

  it.each([
    [new Error('Error: Load failed.'), null],
    [new Error(' Access denied '), 'Access denied'],
  ])('shows the provider error %o as %j', (error, shown) => {
    identity.current = { ...identity.current, error };
    open();
    if (shown) expect(screen.getByRole('alert')).toHaveTextContent(shown);
    else expect(screen.queryByRole('alert')).toBeNull();
  });
});
