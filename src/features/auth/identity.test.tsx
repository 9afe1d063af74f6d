import { render, screen } from '@testing-library/react';
import { MemoryRouter } from 'react-router';
import { IdentityProvider, safeReturnPath, useIdentitySession } from './identity';

vi.mock('../../lib/config', async (importOriginal) => {
  const original = await importOriginal<typeof import('../../lib/config')>();
  return { ...original, config: { ...original.config, identityProvider: null } };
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
