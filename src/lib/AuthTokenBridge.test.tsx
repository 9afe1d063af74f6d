import { useEffect } from 'react';
import { render, screen, waitFor } from '@testing-library/react';
import { useAuth0 } from '@auth0/auth0-react';
import { AuthTokenBridge } from './AuthTokenBridge';
import { config } from './config';
import { SESSION_KEY } from './session';
import { clearSessionEnded, sessionEndedByServer } from './sessionEnded';
import { jsonResponse, tokenExpiringIn } from '../test/tokens';

vi.mock('@auth0/auth0-react', () => ({ useAuth0: vi.fn() }));

let network: ReturnType<typeof vi.fn<typeof fetch>>;
let silent: ReturnType<typeof vi.fn>;
let logout: ReturnType<typeof vi.fn>;

function identity(isAuthenticated: boolean) {
  vi.mocked(useAuth0).mockReturnValue({
    isAuthenticated,
    getAccessTokenSilently: silent,
    logout,
  } as never);
}

async function authorizationOfNextCall(): Promise<string | null> {
  network.mockClear();
  await fetch('/api/cases');
  return new Headers(network.mock.calls[0]![1]?.headers).get('Authorization');
}

beforeEach(() => {
  localStorage.clear();
  network = vi.fn<typeof fetch>(async () => jsonResponse(200, []));
  vi.stubGlobal('fetch', network);
  silent = vi.fn(async () => 'idp-token');
  logout = vi.fn(async () => {});
  clearSessionEnded();
});
afterEach(() => vi.unstubAllGlobals());

describe('AuthTokenBridge', () => {
  it('renders its children and authorises the calls of their first effects', async () => {
    identity(true);
    function FirstCall() {
      // Children's effects run before the bridge's own would.
      useEffect(() => void fetch('/api/auth/me'), []);
      return <p>app</p>;
    }
    render(
      <AuthTokenBridge>
        <FirstCall />
      </AuthTokenBridge>,
    );
    expect(screen.getByText('app')).toBeInTheDocument();
    await waitFor(() => expect(network).toHaveBeenCalledTimes(1));
    expect(new Headers(network.mock.calls[0]![1]?.headers).get('Authorization')).toBe('Bearer idp-token');
    expect(silent).toHaveBeenCalledWith({
      authorizationParams: { audience: config.identityProvider!.audience },
    });
  });

  it('follows the identity provider’s signed-in state on every render', async () => {
    identity(true);
    const { rerender } = render(<AuthTokenBridge>x</AuthTokenBridge>);
    await expect(authorizationOfNextCall()).resolves.toBe('Bearer idp-token');
    identity(false);
    rerender(<AuthTokenBridge>x</AuthTokenBridge>);
    await expect(authorizationOfNextCall()).resolves.toBeNull();
  });

  it.each<[string, Array<() => Promise<string>>, string | null]>([
    [
      'asks again without the audience when that fails',
      [() => Promise.reject(new Error('consent_required')), async () => 'plain-token'],
      'Bearer plain-token',
    ],
    [
      'yields no token when both fail',
      [() => Promise.reject(new Error('a')), () => Promise.reject(new Error('b'))],
      null,
    ],
  ])('%s', async (_what, answers, expected) => {
    for (const answer of answers) silent.mockImplementationOnce(answer);
    identity(true);
    render(<AuthTokenBridge>x</AuthTokenBridge>);
    await expect(authorizationOfNextCall()).resolves.toBe(expected);
    expect(silent).toHaveBeenLastCalledWith();
  });

  it('lets a local password session win over the identity provider', async () => {
    const local = tokenExpiringIn(3600);
    localStorage.setItem(SESSION_KEY, JSON.stringify({ access_token: local }));
    identity(true);
    render(<AuthTokenBridge>x</AuthTokenBridge>);
    await expect(authorizationOfNextCall()).resolves.toBe(`Bearer ${local}`);
    expect(silent).not.toHaveBeenCalled();
  });

  describe('when the backend refuses the provider’s token', () => {
    /** The backend takes only the listed tokens. */
    function backendTakes(...tokens: string[]) {
      network.mockImplementation(async (_input, init) => {
        const bearer = new Headers(init?.headers).get('Authorization') ?? '';
        return tokens.some((t) => bearer === `Bearer ${t}`) ? jsonResponse(200, []) : jsonResponse(401, {});
      });
    }

    it('fetches a fresh token past the provider client’s cache, once for concurrent refusals', async () => {
      identity(true);
      render(<AuthTokenBridge>x</AuthTokenBridge>);
      backendTakes('fresh-token');
      silent.mockImplementation(async (options?: { cacheMode?: string }) =>
        options?.cacheMode === 'off' ? 'fresh-token' : 'idp-token',
      );
      await Promise.all([fetch('/api/cases'), fetch('/api/auth/me')]);
      const fresh = silent.mock.calls.filter(([options]) => options?.cacheMode === 'off');
      expect(fresh).toEqual([
        [{ authorizationParams: { audience: config.identityProvider!.audience }, cacheMode: 'off' }],
      ]);
      expect(logout).not.toHaveBeenCalled();
      expect(sessionEndedByServer()).toBe(false);
    });

    it.each<[string, () => Promise<string>]>([
      ['no fresh token comes', () => Promise.reject(new Error('invalid_grant'))],
      ['the fresh one is refused as well', async () => 'fresh-token'],
    ])('ends the provider’s session in this page when %s', async (_what, fresh) => {
      identity(true);
      render(<AuthTokenBridge>x</AuthTokenBridge>);
      backendTakes();
      // The provider client hands out from its cache what it fetched last.
      let cached = 'idp-token';
      silent.mockImplementation(async (options?: { cacheMode?: string }) => {
        if (options?.cacheMode === 'off') cached = await fresh();
        return cached;
      });
      await fetch('/api/cases');
      // The page's next call carries the fresh token, which the backend refuses as well.
      if (logout.mock.calls.length === 0) await fetch('/api/cases');
      expect(logout).toHaveBeenCalledExactlyOnceWith({ openUrl: false });
      expect(sessionEndedByServer()).toBe(true);
    });
  });
});
