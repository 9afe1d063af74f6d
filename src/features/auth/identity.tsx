// The identity-provider client, mounted once at the top of the page, and the one way views
// read its state. A build without a tenant gets a fixed signed-out state instead, so no view
// ever calls into an SDK that has nothing to talk to.
import {
  createContext,
  lazy,
  Suspense,
  useCallback,
  useContext,
  useEffect,
  useRef,
  useState,
  type ComponentType,
  type ReactNode,
} from 'react';
import type { AppState, RedirectLoginOptions } from '@auth0/auth0-react';
import { useLocation, useNavigate } from 'react-router';
import { config } from '../../lib/config';
import { installFetchAuth } from '../../lib/fetchAuth';
import type { IdentityLogout } from '../../lib/session';
import type { IdentitySdkProps } from './identitySdk';
import { identitySessionMayExist, type IdentityUser } from './model';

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

function WithoutSdk({ onSession }: IdentitySdkProps) {
  useEffect(() => onSession(WITHOUT_TENANT), [onSession]);
  return null;
}

// A failed load of the SDK leaves the page without provider sign-in rather than waiting forever.
const IdentitySdk = lazy<ComponentType<IdentitySdkProps>>(() =>
  import('./identitySdk').catch(() => ({ default: WithoutSdk })),
);

/**
 * Until the SDK has loaded, a sign-in by redirect waits for it rather than failing: with no
 * provider session to check, the sign-in page shows before the SDK is there. A sign-out waits
 * too, so the provider's session ends with the local one.
 */
function awaitingSdk(ready: Promise<IdentitySession>, checking: boolean): IdentitySession {
  return {
    ...WITHOUT_TENANT,
    available: true,
    isLoading: checking,
    loginWithRedirect: (options) => ready.then((session) => session.loginWithRedirect(options)),
    logout: (options) => ready.then((session) => session.logout(options)),
  };
}

export function IdentityProvider({ children }: { children: ReactNode }) {
  // During render: the first backend calls of the children's effects must carry the session's token.
  installFetchAuth();
  const tenant = config.identityProvider;
  // Decided once per page load: only the SDK's own redirect answer or stored session can sign
  // anyone in, and neither appears later without a reload.
  const [mayHaveSession] = useState(
    () => tenant !== null && identitySessionMayExist(tenant.clientId, window.location.search, storage()),
  );
  const [sdk] = useState(sdkReport);
  const [session, setSession] = useState<IdentitySession>(() =>
    tenant ? awaitingSdk(sdk.promise, mayHaveSession) : WITHOUT_TENANT,
  );
  const onSession = useCallback(
    (next: IdentitySession) => {
      sdk.resolve(next);
      // Without a session to find, the SDK's own check is no reason to hold the sign-in page back.
      setSession(next.isLoading && !mayHaveSession ? { ...next, isLoading: false } : next);
    },
    [sdk, mayHaveSession],
  );
  const navigate = useNavigate();
  const location = useLocation();
  // The router follows a navigation in a transition, keeping the address it left until the new
  // page is ready. Views shown meanwhile would act on the address sign-in came back to (its
  // landing would send the user elsewhere), so none shows until the router has moved on.
  const [leftAt, setLeftAt] = useState<string | null>(null);
  const shown = useRef(location.key);
  useEffect(() => {
    shown.current = location.key;
  }, [location.key]);
  // The SDK has already replaced the address without a reload; the router follows it to
  // where sign-in began rather than staying on the address the page was loaded with.
  const onRedirect = useCallback(
    (appState?: AppState) => {
      setLeftAt(shown.current);
      navigate(safeReturnPath(appState?.returnTo) ?? window.location.pathname, { replace: true });
    },
    [navigate],
  );
  const behind = leftAt === location.key;
  // Once moved on, forgotten: an address the router did not make (a new fragment, say) comes
  // with no key of its own, the same as the address the page was loaded with.
  if (leftAt !== null && !behind) setLeftAt(null);
  return (
    <IdentitySessionContext.Provider value={session}>
      {tenant && (
        <Suspense fallback={null}>
          <IdentitySdk tenant={tenant} onSession={onSession} onRedirect={onRedirect} />
        </Suspense>
      )}
      {!behind && children}
    </IdentitySessionContext.Provider>
  );
}

/** The SDK's first report, and how to give it. */
function sdkReport(): { promise: Promise<IdentitySession>; resolve: (session: IdentitySession) => void } {
  let resolve!: (session: IdentitySession) => void;
  const promise = new Promise<IdentitySession>((done) => (resolve = done));
  return { promise, resolve };
}

function storage(): Storage | null {
  try {
    return window.localStorage;
  } catch {
    return null;
  }
}
