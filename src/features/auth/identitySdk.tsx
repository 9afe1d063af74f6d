// The identity-provider SDK and what it reports, in a module of its own: the page loads it
// after the first render, so a signed-in page does not wait for it.
import { useEffect, useMemo } from 'react';
import { Auth0Provider, useAuth0, type AppState } from '@auth0/auth0-react';
import { AuthTokenBridge } from '../../lib/AuthTokenBridge';
import type { IdentitySession } from './identity';
import type { IdentityUser } from './model';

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
      logout: (options) => logout(options),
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
