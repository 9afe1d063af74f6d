import { Fragment, lazy, Suspense, useState, type ReactNode } from 'react';
import { FullAreaLoader } from '../../../components/FullAreaLoader';
import { IconSet } from '../../../components/icons';
import { useHasLocalSession } from '../../../lib/session';
import { useIdentitySession } from '../identity';
import { useSessionOwner } from '../sessionOwner';
import { SignInPage } from './SignInPage';

// Opened only from a set-up link, so it and the query machinery it reads with stay out of the
// first load.
const AccountSetupPage = lazy(() =>
  import('./AccountSetupPage').then((m) => ({ default: m.AccountSetupPage })),
);

export const SETUP_PATH = '/account/setup';

/**
 * The set-up page for a set-up link, whether or not anyone is signed in; else the session gate.
 * Decided once when the page mounts: finishing set-up moves the address on, the page stays.
 */
export function TopGate({ children }: { children: ReactNode }) {
  const [setup] = useState(() => window.location.pathname === SETUP_PATH);
  if (!setup) return <SessionGate>{children}</SessionGate>;
  return (
    <Suspense fallback={<FullAreaLoader />}>
      <AccountSetupPage />
    </Suspense>
  );
}

/** The application for a local or identity-provider session, else the sign-in page. */
export function SessionGate({ children }: { children: ReactNode }) {
  const hasLocal = useHasLocalSession();
  const identity = useIdentitySession();
  const owner = useSessionOwner();
  // One mount of the application per signed-in person: nothing of the previous one survives.
  const signedIn = <Fragment key={owner ?? ''}>{children}</Fragment>;
  if (hasLocal) return signedIn;
  if (identity.isLoading)
    return (
      <div
        role="status"
        className="flex min-h-dvh items-center justify-center gap-2 bg-bg text-row text-ink-600"
      >
        <IconSet.Loader2 aria-hidden="true" className="h-5 w-5 animate-spin" />
        Checking session…
      </div>
    );
  if (identity.isAuthenticated) return signedIn;
  return <SignInPage />;
}
