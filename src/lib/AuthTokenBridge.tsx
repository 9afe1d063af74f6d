// Hands the identity provider's tokens to the request wrapper while its user is signed in, and
// learns from it when the backend refuses one.
import type { ReactNode } from 'react';
import { useAuth0, type Auth0ContextInterface } from '@auth0/auth0-react';
import { config } from './config';
import {
  installFetchAuth,
  setIdentityTokenGetter,
  type IdentityTokenAnswers,
  type IdentityTokenGetter,
} from './fetchAuth';
import { markSessionEnded } from './sessionEnded';

type SilentToken = Auth0ContextInterface['getAccessTokenSilently'];
type Logout = Auth0ContextInterface['logout'];

const audienceParams = (audience: string) => (audience ? { authorizationParams: { audience } } : {});

/** Silent token for the API audience; failing that, the client's default token; failing that, none. */
export function identityTokenGetter(
  getAccessTokenSilently: SilentToken,
  audience: string,
): IdentityTokenGetter {
  return async () => {
    try {
      return (await getAccessTokenSilently(audienceParams(audience))) || null;
    } catch {
      try {
        return (await getAccessTokenSilently()) || null;
      } catch {
        return null;
      }
    }
  };
}

// Page-wide, as the tokens are: a refusal while one is being answered joins it, and the token
// fetched because of a refusal is remembered across renders of the bridge.
let answering: Promise<void> | null = null;
let fetchedOnRefusal: string | null = null;

/**
 * The backend refused a token of the identity provider: a fresh one is fetched silently (past the
 * provider client's cache) and used from then on. When none comes, or the fresh one is refused
 * too, the provider's session in this page ends (its stored tokens go, the provider is not
 * visited), so the sign-in page shows.
 */
export function identityTokenAnswers(
  getAccessTokenSilently: SilentToken,
  logout: Logout,
  audience: string,
): IdentityTokenAnswers {
  const end = async () => {
    fetchedOnRefusal = null;
    markSessionEnded();
    await logout({ openUrl: false });
  };
  const refused = (token: string) => {
    answering ??= (async () => {
      if (token === fetchedOnRefusal) return end();
      let fresh: string | null = null;
      try {
        fresh = (await getAccessTokenSilently({ ...audienceParams(audience), cacheMode: 'off' })) || null;
      } catch {
        fresh = null;
      }
      if (!fresh || fresh === token) return end();
      fetchedOnRefusal = fresh;
    })().finally(() => {
      answering = null;
    });
    return answering;
  };
  const taken = (token: string) => {
    if (token === fetchedOnRefusal) fetchedOnRefusal = null;
  };
  return { refused, taken };
}

export function AuthTokenBridge({ children }: { children: ReactNode }) {
  const { isAuthenticated, getAccessTokenSilently, logout } = useAuth0();
  // During render, not in an effect: children's effects run before a parent's, and
  // their first backend calls must already go through the wrapper.
  installFetchAuth();
  const audience = config.identityProvider?.audience ?? '';
  if (isAuthenticated)
    setIdentityTokenGetter(
      identityTokenGetter(getAccessTokenSilently, audience),
      identityTokenAnswers(getAccessTokenSilently, logout, audience),
    );
  else setIdentityTokenGetter(null);
  return children;
}
