import { act, fireEvent, render, screen } from '@testing-library/react';
import { lazy, Suspense, useSyncExternalStore, type ComponentType } from 'react';
import { BrowserRouter, MemoryRouter, Navigate, Route, Routes, useLocation } from 'react-router';
import { SessionGate } from './components/Gates';
import { IdentityProvider, safeReturnPath, useIdentitySession, type IdentitySession } from './identity';
import type { IdentitySdkProps } from './identitySdk';
import { identitySessionMayExist } from './model';

const TENANT = { domain: 'http://127.0.0.1:8788', clientId: 'velbrook-desktop-dev', audience: 'api' };
const build = vi.hoisted(() => ({
  tenant: null as null | { domain: string; clientId: string; audience: string },
}));
vi.mock('../../lib/config', async (importOriginal) => {
  const original = await importOriginal<typeof import('../../lib/config')>();
  return {
    ...original,
    config: {
      ...original.config,
      get identityProvider() {
        return build.tenant;
      },
    },
  };
});

// The SDK stands in as a component that reports only when a test tells it to, or, given a
// return path, comes back from the provider once as soon as it mounts.
const sdk = vi.hoisted(() => ({
  props: null as IdentitySdkProps | null,
  returnTo: null as string | null,
  redirected: false,
}));
vi.mock('./identitySdk', async () => {
  const { useEffect: onMount } = await import('react');
  return {
    default: function StandInSdk(props: IdentitySdkProps) {
      sdk.props = props;
      const { onRedirect } = props;
      // Once, as the SDK does, whatever the router does afterwards.
      onMount(() => {
        if (sdk.returnTo === null || sdk.redirected) return;
        sdk.redirected = true;
        onRedirect({ returnTo: sdk.returnTo });
      }, [onRedirect]);
      return null;
    },
  };
});

/** The provider's session as a child last read it. */
function renderSession(): () => IdentitySession {
  const seen = {} as { current: IdentitySession };
  function Probe() {
    seen.current = useIdentitySession();
    return <p>{seen.current.isLoading ? 'loading' : 'settled'}</p>;
  }
  render(
    <MemoryRouter>
      <IdentityProvider>
        <Probe />
      </IdentityProvider>
    </MemoryRouter>,
  );
  return () => seen.current;
}

describe('safeReturnPath', () => {
  it.each([
    ['/cases/12?tab=Docket#top', '/cases/12?tab=Docket#top'],
    ['/', '/'],
    ['//evil.example/x', null],
    ['/\\evil.example', null],
    ['https://evil.example/', null],
    ['javascript:alert(1)', null],
    ['cases', null],
    [undefined, null],
    [42, null],
  ])('returns to %j as %j', (value, path) => {
    expect(safeReturnPath(value)).toBe(path);
  });
});

describe('IdentityProvider without a tenant', () => {
  it('reports a settled, signed-out state and leaves for the origin on logout', async () => {
    const assign = vi.fn();
    vi.stubGlobal('location', { ...window.location, assign, origin: window.location.origin });
    const session = renderSession();
    expect(screen.getByText('settled')).toBeInTheDocument();
    expect(session()).toMatchObject({ available: false, isAuthenticated: false });
    await session().logout({ logoutParams: { returnTo: 'http://127.0.0.1:4173' } });
    expect(assign).toHaveBeenCalledWith('http://127.0.0.1:4173');
    await expect(session().loginWithRedirect()).rejects.toThrow();
    vi.unstubAllGlobals();
  });
});

describe('IdentityProvider coming back from the provider', () => {
  afterEach(() => {
    build.tenant = null;
    sdk.returnTo = null;
    sdk.redirected = false;
  });

  it('shows where sign-in began, even when the landing of the address it came back to could decide first', async () => {
    build.tenant = TENANT;
    sdk.returnTo = '/cases/10?tab=Docket';
    // The landing sends a known user to the case list; the user becomes known while the router
    // still waits for the case page's module.
    let known = false;
    const listeners = new Set<() => void>();
    const subscribe = (listener: () => void) => (listeners.add(listener), () => listeners.delete(listener));
    function Landing() {
      return useSyncExternalStore(subscribe, () => known) ? <Navigate to="/cases" replace /> : null;
    }
    let arrive: (() => void) | undefined;
    const CasePage = lazy(
      () =>
        new Promise<{ default: ComponentType }>(
          (resolve) => (arrive = () => resolve({ default: () => <h1>Case 10</h1> })),
        ),
    );
    function Address() {
      const { pathname, search } = useLocation();
      return <p data-testid="address">{pathname + search}</p>;
    }
    render(
      <MemoryRouter initialEntries={['/']}>
        <IdentityProvider>
          <Suspense fallback={<p>loading page</p>}>
            <Routes>
              <Route index element={<Landing />} />
              <Route path="/cases" element={<h1>Cases</h1>} />
              <Route path="/cases/:id" element={<CasePage />} />
            </Routes>
          </Suspense>
        </IdentityProvider>
        <Address />
      </MemoryRouter>,
    );
    await expect.poll(() => sdk.redirected).toBe(true);
    // The router has begun on the case page and waits for its module.
    await expect.poll(() => arrive).toBeTypeOf('function');
    act(() => {
      known = true;
      for (const listener of listeners) listener();
    });
    await act(async () => arrive!());
    expect(await screen.findByRole('heading', { name: 'Case 10' })).toBeInTheDocument();
    expect(screen.getByTestId('address')).toHaveTextContent('/cases/10?tab=Docket');
    expect(screen.queryByRole('heading', { name: 'Cases' })).toBeNull();
  });

  // The page went blank for good: such an address has no key, as the one the page was loaded with.
  it.each([
    ['a new fragment', '/cases#top'],
    ['an address pushed outside the router', '/cases/10?tab=Documents'],
  ])('keeps showing the pages after %s', async (_label, address) => {
    build.tenant = TENANT;
    sdk.returnTo = '/cases';
    window.history.replaceState(null, '', '/?code=a&state=b');
    render(
      <BrowserRouter>
        <IdentityProvider>
          <Routes>
            <Route index element={<h1>Landing</h1>} />
            <Route path="/cases" element={<h1>Cases</h1>} />
            <Route path="/cases/:id" element={<h1>Case 10</h1>} />
          </Routes>
        </IdentityProvider>
      </BrowserRouter>,
    );
    expect(await screen.findByRole('heading', { name: 'Cases' })).toBeInTheDocument();
    act(() => {
      window.history.pushState(null, '', address);
      window.dispatchEvent(new PopStateEvent('popstate'));
    });
    expect(await screen.findByRole('heading')).toHaveTextContent(
      address.includes('/10') ? 'Case 10' : 'Cases',
    );
    window.history.replaceState(null, '', '/');
  });
});

describe('identitySessionMayExist', () => {
  const stored = (...keys: string[]) => {
    localStorage.clear();
    for (const key of keys) localStorage.setItem(key, '{}');
    return localStorage;
  };
  it.each([
    ['nothing stored, a plain address', '', [], false],
    ["another client's session", '', ['@@auth0spajs@@::other-client::api::openid'], false],
    ['a longer client id beginning the same', '', ['@@auth0spajs@@::velbrook-desktop-dev2::@@user@@'], false],
    ['its stored user', '', ['@@auth0spajs@@::velbrook-desktop-dev::@@user@@'], true],
    ['its key manifest', '', ['@@auth0spajs@@::velbrook-desktop-dev'], true],
    ['its answer in the address', '?code=abc&state=xyz', [], true],
    ['its error answer in the address', '?error=login_required&state=xyz', [], true],
    ['a code without the state it sent', '?code=abc', [], false],
  ])('%s: %j', (_what, search, keys, expected) => {
    expect(identitySessionMayExist(TENANT.clientId, search, stored(...keys))).toBe(expected);
  });

  it('counts unreadable storage as a possible session', () => {
    expect(identitySessionMayExist(TENANT.clientId, '', null)).toBe(true);
    const throwing = {
      get length(): number {
        throw new Error('denied');
      },
    } as unknown as Storage;
    expect(identitySessionMayExist(TENANT.clientId, '', throwing)).toBe(true);
  });
});

describe('the session gate while the identity SDK loads', () => {
  const login = vi.fn(() => Promise.resolve());
  const report = (state: Partial<IdentitySession>) =>
    act(() =>
      sdk.props!.onSession({
        available: true,
        isLoading: false,
        isAuthenticated: false,
        user: undefined,
        error: undefined,
        loginWithRedirect: login,
        logout: () => Promise.resolve(),
        ...state,
      }),
    );
  // The lazy SDK module resolves inside act, as React wants a suspended resource to.
  const sdkMounted = async () => {
    await act(async () => {
      await import('./identitySdk');
    });
    expect(sdk.props).not.toBeNull();
  };
  const gate = () =>
    render(
      <MemoryRouter>
        <IdentityProvider>
          <SessionGate>
            <p>the application</p>
          </SessionGate>
        </IdentityProvider>
      </MemoryRouter>,
    );

  beforeEach(() => {
    build.tenant = TENANT;
    sdk.props = null;
    localStorage.clear();
    login.mockClear();
  });
  afterEach(() => {
    build.tenant = null;
    window.history.replaceState(null, '', '/');
  });

  it("shows the sign-in page at once when no provider session can exist, and stays on it through the SDK's check", async () => {
    gate();
    expect(screen.getByText('Welcome to Velbrook')).toBeInTheDocument();
    expect(screen.queryByText('Checking session…')).not.toBeInTheDocument();
    await sdkMounted();
    report({ isLoading: true });
    expect(screen.getByText('Welcome to Velbrook')).toBeInTheDocument();
    report({ isLoading: false });
    expect(screen.getByText('Welcome to Velbrook')).toBeInTheDocument();
  });

  it('holds "Continue with Google" until the SDK is there, then signs in through it once', async () => {
    gate();
    fireEvent.click(screen.getByRole('button', { name: 'Continue with Google' }));
    await sdkMounted();
    expect(login).not.toHaveBeenCalled();
    report({ isLoading: true });
    await expect.poll(() => login).toHaveBeenCalledTimes(1);
    expect(login).toHaveBeenCalledWith(
      expect.objectContaining({ authorizationParams: { connection: 'google-oauth2' } }),
    );
    expect(screen.queryByRole('alert')).not.toBeInTheDocument();
  });

  it("signs out through the provider's logout once the SDK is there, never past it", async () => {
    const assign = vi.fn();
    vi.stubGlobal('location', { ...window.location, assign, origin: window.location.origin });
    const session = renderSession();
    const options = { logoutParams: { returnTo: 'http://127.0.0.1:4173' } };
    const leaving = session().logout(options);
    await sdkMounted();
    const logout = vi.fn(() => Promise.resolve());
    report({ logout });
    await leaving;
    expect(logout).toHaveBeenCalledWith(options);
    expect(assign).not.toHaveBeenCalled();
    vi.unstubAllGlobals();
  });

  it.each([
    [
      'a stored provider session',
      () => localStorage.setItem(`@@auth0spajs@@::${TENANT.clientId}::@@user@@`, '{}'),
    ],
    ["the provider's answer in the address", () => window.history.replaceState(null, '', '/?code=c&state=s')],
  ])('with %s, checks the session until the SDK has reported', async (_what, arrange) => {
    arrange();
    gate();
    expect(screen.getByText('Checking session…')).toBeInTheDocument();
    await sdkMounted();
    report({ isLoading: true });
    expect(screen.getByText('Checking session…')).toBeInTheDocument();
    report({ isLoading: false, isAuthenticated: true, user: { sub: 'google-oauth2|1' } });
    expect(screen.getByText('the application')).toBeInTheDocument();
  });
});
