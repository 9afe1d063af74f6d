import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { render, screen, waitFor } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { MemoryRouter } from 'react-router';
import { SESSION_KEY } from '../../../lib/session';
import { TopGate } from './Gates';

vi.mock('../identity', () => ({
  useIdentitySession: () => ({ available: false, isLoading: false, isAuthenticated: false }),
}));

const json = (status: number, body: unknown) => new Response(JSON.stringify(body), { status });

let fetchMock: ReturnType<typeof vi.fn>;
function answerVerify(purpose: 'invite' | 'password_reset' | null) {
  fetchMock = vi.fn(async (url: string) => {
    if (String(url).includes('/setup/verify'))
      return purpose ? json(200, { purpose, email: 'new@harrowgate.com' }) : json(404, {});
    return json(200, { ok: true });
  });
  vi.stubGlobal('fetch', fetchMock);
}
afterEach(() => {
  vi.unstubAllGlobals();
  localStorage.clear();
  window.history.replaceState(null, '', '/');
});

function openAt(address: string) {
  window.history.replaceState(null, '', address);
  render(
    <QueryClientProvider client={new QueryClient()}>
      <MemoryRouter>
        <TopGate>
          <p>the application</p>
        </TopGate>
      </MemoryRouter>
    </QueryClientProvider>,
  );
  return userEvent.setup();
}

const setupBodies = () =>
  fetchMock.mock.calls
    .filter(([url]) => String(url).endsWith('/api/auth/password/setup'))
    .map(([, init]) => JSON.parse(String((init as RequestInit).body)));

async function choosePasswords(
  user: ReturnType<typeof userEvent.setup>,
  password: string,
  confirm = password,
) {
  await user.type(await screen.findByLabelText('New password'), password);
  await user.type(screen.getByLabelText('Confirm password'), confirm);
  await user.click(screen.getByRole('button', { name: 'Save password' }));
}

describe('account set-up page', () => {
  it('completes an invitation with a colour, then stays on "Password ready" at its new address', async () => {
    answerVerify('invite');
    const user = openAt('/account/setup?token=tok%2B1');
    // The page loads on its own, after the first render.
    expect(await screen.findByText('Checking your secure link…')).toBeInTheDocument();
    expect(await screen.findByRole('heading', { name: 'Finish your account' })).toBeInTheDocument();
    expect(
      screen.getByText('Setting a password for new@harrowgate.com. Use at least 12 characters.'),
    ).toBeInTheDocument();
    expect(String(fetchMock.mock.calls[0]![0])).toContain('token=tok%2B1');

    await user.click(screen.getByRole('radio', { name: 'Teal' }));
    expect(screen.getByRole('radio', { name: 'Teal' })).toHaveAttribute('aria-checked', 'true');
    await choosePasswords(user, 'twelve-chars');

    expect(await screen.findByRole('heading', { name: 'Password ready' })).toBeInTheDocument();
    expect(setupBodies()).toEqual([{ token: 'tok+1', password: 'twelve-chars', color: 'teal' }]);
    expect(window.location.pathname).toBe('/account/setup/complete');
    expect(window.location.search).toBe('');
    expect(screen.getByRole('link', { name: 'Continue to sign in' })).toHaveAttribute('href', '/');
    expect(screen.queryByText('the application')).toBeNull();
  });

  it('clears the colour when the chosen swatch is pressed again', async () => {
    answerVerify('invite');
    const user = openAt('/account/setup?token=t');
    const teal = await screen.findByRole('radio', { name: 'Teal' });
    await user.click(teal);
    await user.click(teal);
    expect(teal).toHaveAttribute('aria-checked', 'false');
    await choosePasswords(user, 'twelve-chars');
    await screen.findByRole('heading', { name: 'Password ready' });
    expect(setupBodies()).toEqual([{ token: 't', password: 'twelve-chars' }]);
  });

  it('offers no colour for a reset link and sends none', async () => {
    answerVerify('password_reset');
    const user = openAt('/account/setup?token=t');
    expect(await screen.findByRole('heading', { name: 'Choose a new password' })).toBeInTheDocument();
    expect(screen.queryByRole('radiogroup')).toBeNull();
    await choosePasswords(user, 'exactly-12ch');
    await screen.findByRole('heading', { name: 'Password ready' });
    expect(setupBodies()).toEqual([{ token: 't', password: 'exactly-12ch' }]);
  });

  it.each([
    ['an 11-character password', 'eleven-char', 'eleven-char', 'Use at least 12 characters.'],
    ['a confirmation that differs', 'twelve-chars', 'twelve-charz', 'The passwords do not match.'],
  ])('refuses %s without sending anything', async (_what, password, confirm, message) => {
    answerVerify('invite');
    const user = openAt('/account/setup?token=t');
    await choosePasswords(user, password, confirm);
    expect(screen.getByRole('alert')).toHaveTextContent(message);
    expect(setupBodies()).toEqual([]);
  });

  it('tells a link without its token, asks nothing and offers the way back', () => {
    answerVerify('invite');
    openAt('/account/setup');
    expect(screen.getByRole('alert')).toHaveTextContent('This setup link is missing its secure token.');
    expect(screen.getByRole('link', { name: 'Return to sign in' })).toHaveAttribute('href', '/');
    expect(fetchMock).not.toHaveBeenCalled();
  });

  it('tells an expired link and offers the way back', async () => {
    answerVerify(null);
    openAt('/account/setup?token=old');
    expect(await screen.findByRole('alert')).toHaveTextContent('This setup link is invalid or has expired.');
    expect(screen.getByRole('link', { name: 'Return to sign in' })).toBeInTheDocument();
  });
});

describe('gates', () => {
  it('shows the set-up page to a signed-in user who opens a set-up link', async () => {
    localStorage.setItem(SESSION_KEY, JSON.stringify({ access_token: 'h.e30.s' }));
    answerVerify('password_reset');
    openAt('/account/setup?token=t');
    expect(await screen.findByRole('heading', { name: 'Choose a new password' })).toBeInTheDocument();
    expect(screen.queryByText('the application')).toBeNull();
  });

  it.each([
    ['/account/setup/complete', false, 'sign-in'],
    ['/account/setup/complete', true, 'application'],
    ['/cases', false, 'sign-in'],
  ])('sends %s with a local session %s to the %s', async (address, signedIn, shown) => {
    if (signedIn) localStorage.setItem(SESSION_KEY, JSON.stringify({ access_token: 'h.e30.s' }));
    answerVerify('invite');
    openAt(address);
    if (shown === 'application') expect(screen.getByText('the application')).toBeInTheDocument();
    else expect(screen.getByRole('heading', { name: 'Welcome to Velbrook' })).toBeInTheDocument();
    await waitFor(() => expect(fetchMock).not.toHaveBeenCalled());
  });
});
