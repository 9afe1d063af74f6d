// The identity-provider SDK and what it reports, in a module of its own: the page loads it
// after the first render, so a signed-in page does not wait for it.
import { useEffect, useMemo } from 'react';
import { Auth0Provider, useAuth0, type AppState } from '@auth0/auth0-react';
import { AuthTokenBridge } from '../../lib/AuthTokenBridge';
import type { IdentitySession } from './identity';
import { providerCanReturnTo, type IdentityUser } from './model';

export interface IdentitySdkProps {
  tenant: { domain: string; clientId: string; audience: string };
  onSession: (session: IdentitySession) => void;
  onRedirect: (appState?: AppState) => void;
}

function Reporter({ onSession }: Pick<IdentitySdkProps, 'onSession'>) {
  const { isLoading, isAuthenticated, user, error, loginWithRedirect, logout } = useAuth0();
  const session = useMemo<IdentitySession>(
    () => ({
      available: true,
      isLoading,
      isAuthenticated,
      user: user as IdentityUser | undefined,
      error,
      loginWithRedirect,
      logout: async (options) => {
        const { returnTo } = options.logoutParams;
        if (providerCanReturnTo(returnTo)) return logout(options);
        // The provider could not bring the window back: forget its session here and go home.
        await logout({ openUrl: false });
        window.location.assign(returnTo);
      },
    }),
    [isLoading, isAuthenticated, user, error, loginWithRedirect, logout],
  );
  useEffect(() => onSession(session), [onSession, session]);
  return null;
}

/** Mounts the SDK client beside the page; the token bridge hands its tokens to the request wrapper. */
export default function IdentitySdk({ tenant, onSession, onRedirect }: IdentitySdkProps) {
  return (
    <Auth0Provider
      domain={tenant.domain}
      clientId={tenant.clientId}
      authorizationParams={{
        redirect_uri: window.location.origin,
        ...(tenant.audience ? { audience: tenant.audience } : {}),
      }}
      useRefreshTokens
      cacheLocation="localstorage"
      onRedirectCallback={onRedirect}
    >
      <AuthTokenBridge>
        <Reporter onSession={onSession} />
      </AuthTokenBridge>
    </Auth0Provider>
  );
}
