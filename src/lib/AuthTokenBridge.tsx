// Hands the identity provider's tokens to the request wrapper while its user is signed in.
import type { ReactNode } from 'react';
import { useAuth0, type Auth0ContextInterface } from '@auth0/auth0-react';
import { config } from './config';
import { installFetchAuth, setIdentityTokenGetter, type IdentityTokenGetter } from './fetchAuth';

type SilentToken = Auth0ContextInterface['getAccessTokenSilently'];

/** Silent token for the API audience; failing that, the client's default token; failing that, none. */
export function identityTokenGetter(
  getAccessTokenSilently: SilentToken,
  audience: string,
): IdentityTokenGetter {
  return async () => {
    try {
      return (await getAccessTokenSilently(audience ? { authorizationParams: { audience } } : {})) || null;
    } catch {
      try {
        return (await getAccessTokenSilently()) || null;
      } catch {
        return null;
      }
    }
  };
}

export function AuthTokenBridge({ children }: { children: ReactNode }) {
  const { isAuthenticated, getAccessTokenSilently } = useAuth0();
  // During render, not in an effect: children's effects run before a parent's, and
  // their first backend calls must already go through the wrapper.
  installFetchAuth();
  setIdentityTokenGetter(
    isAuthenticated
      ? identityTokenGetter(getAccessTokenSilently, config.identityProvider?.audience ?? '')
      : null,
  );
  return children;
}
