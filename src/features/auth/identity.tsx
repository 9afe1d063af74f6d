// The identity-provider client, mounted once at the top of the page, and the one way views
// read its state. A build without a tenant gets a fixed signed-out state instead, so no view
// ever calls into an SDK that has nothing to talk to.
import { createContext, useCallback, useContext, useMemo, type ReactNode } from 'react';
import { Auth0Provider, useAuth0, type AppState, type RedirectLoginOptions } from '@auth0/auth0-react';
import { useNavigate } from 'react-router';
import { AuthTokenBridge } from '../../lib/AuthTokenBridge';
import { config } from '../../lib/config';
import type { IdentityLogout } from '../../lib/session';
import type { IdentityUser } from './model';

export interface IdentitySession {
  /** Whether this build has an identity-provider tenant at all. */
  available: boolean;
  isLoading: boolean;
  isAuthenticated: boolean;
  user: IdentityUser | undefined;
  error: Error | undefined;
  loginWithRedirect: (options?: RedirectLoginOptions<AppState>) => Promise<void>;
  logout: IdentityLogout;
}

/** Without a tenant there is no provider session to end: going back to the origin is all there is. */
const leaveTo: IdentityLogout = ({ logoutParams }) => {
  window.location.assign(logoutParams.returnTo);
};

const WITHOUT_TENANT: IdentitySession = {
  available: false,
  isLoading: false,
  isAuthenticated: false,
  user: undefined,
  error: undefined,
  loginWithRedirect: () => Promise.reject(new Error('No identity provider is configured for this build.')),
  logout: leaveTo,
};

const IdentitySessionContext = createContext<IdentitySession>(WITHOUT_TENANT);

export function useIdentitySession(): IdentitySession {
  return useContext(IdentitySessionContext);
}

/** A path of this page to return to: only a same-origin path, never another site. */
export function safeReturnPath(value: unknown): string | null {
  if (typeof value !== 'string' || !value.startsWith('/') || value.startsWith('//') || value.includes('\\'))
    return null;
  return value;
}

function SdkSession({ children }: { children: ReactNode }) {
  const { isLoading, isAuthenticated, user, error, loginWithRedirect, logout } = useAuth0();
  const value = useMemo<IdentitySession>(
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
  return <IdentitySessionContext.Provider value={value}>{children}</IdentitySessionContext.Provider>;
}

export function IdentityProvider({ children }: { children: ReactNode }) {
  const navigate = useNavigate();
  // The SDK has already replaced the address without a reload; the router follows it to
  // where sign-in began rather than staying on the address the page was loaded with.
  const onRedirectCallback = useCallback(
    (appState?: AppState) => {
      navigate(safeReturnPath(appState?.returnTo) ?? window.location.pathname, { replace: true });
    },
    [navigate],
  );
  const tenant = config.identityProvider;
  if (!tenant) return <AuthTokenBridge>{children}</AuthTokenBridge>;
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
      onRedirectCallback={onRedirectCallback}
    >
      <AuthTokenBridge>
        <SdkSession>{children}</SdkSession>
      </AuthTokenBridge>
    </Auth0Provider>
  );
}
