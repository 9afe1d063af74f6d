import { act, render, screen } from '@testing-library/react';
import { lazy, Suspense, useSyncExternalStore, type ComponentType } from 'react';
import { MemoryRouter, Navigate, Route, Routes, useLocation } from 'react-router';
import { config } from '../../lib/config';
import type { IdentitySdkProps } from './identitySdk';
import { IdentityProvider, safeReturnPath, useIdentitySession } from './identity';

vi.mock('../../lib/config', async (importOriginal) => {
  const original = await importOriginal<typeof import('../../lib/config')>();
  return { ...original, config: { ...original.config, identityProvider: null } };
});

// Stands in for the provider's SDK: it comes back from the provider as soon as it mounts.
const sdk = vi.hoisted(() => ({ returnTo: '/', redirected: false }));
vi.mock('./identitySdk', async () => {
  const { useEffect: onMount } = await import('react');
  return {
    default: function ReturningSdk({ onRedirect }: IdentitySdkProps) {
      // Once, as the SDK does, whatever the router does afterwards.
      onMount(() => {
        if (sdk.redirected) return;
        sdk.redirected = true;
        onRedirect({ returnTo: sdk.returnTo });
      }, [onRedirect]);
      return null;
    },
  };
});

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
    let session!: ReturnType<typeof useIdentitySession>;
    function Probe() {
      session = useIdentitySession();
      return <p>{session.isLoading ? 'loading' : 'settled'}</p>;
    }
    render(
      <MemoryRouter>
        <IdentityProvider>
          <Probe />
        </IdentityProvider>
      </MemoryRouter>,
    );
    expect(screen.getByText('settled')).toBeInTheDocument();
    expect(session).toMatchObject({ available: false, isAuthenticated: false });
    await session.logout({ logoutParams: { returnTo: 'http://127.0.0.1:4173' } });
    expect(assign).toHaveBeenCalledWith('http://127.0.0.1:4173');
    await expect(session.loginWithRedirect()).rejects.toThrow();
    vi.unstubAllGlobals();
  });
});

describe('IdentityProvider coming back from the provider', () => {
  afterEach(() => {
    (config as { identityProvider: unknown }).identityProvider = null;
  });

  it('shows where sign-in began, even when the landing of the address it came back to could decide first', async () => {
    (config as { identityProvider: unknown }).identityProvider = {
      domain: 'http://idp',
      clientId: 'c',
      audience: '',
    };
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
    await vi.waitFor(() => expect(sdk.redirected).toBe(true));
    // The router has begun on the case page and waits for its module.
    await vi.waitFor(() => expect(arrive).toBeTypeOf('function'));
    act(() => {
      known = true;
      for (const listener of listeners) listener();
    });
    await act(async () => arrive!());
    expect(await screen.findByRole('heading', { name: 'Case 10' })).toBeInTheDocument();
    expect(screen.getByTestId('address')).toHaveTextContent('/cases/10?tab=Docket');
    expect(screen.queryByRole('heading', { name: 'Cases' })).toBeNull();
  });
});
