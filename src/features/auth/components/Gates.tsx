import { Fragment, useState, type ReactNode } from 'react';
import { IconSet } from '../../../components/icons';
import { useHasLocalSession } from '../../../lib/session';
import { useIdentitySession } from '../identity';
import { useSessionOwner } from '../sessionOwner';
import { AccountSetupPage } from './AccountSetupPage';
import { SignInPage } from './SignInPage';

export const SETUP_PATH = '/account/setup';

/**
 * The set-up page for a set-up link, whether or not anyone is signed in; else the session gate.
 * Decided once when the page mounts: finishing set-up moves the address on, the page stays.
 */
export function TopGate({ children }: { children: ReactNode }) {
  const [setup] = useState(() => window.location.pathname === SETUP_PATH);
  return setup ? <AccountSetupPage /> : <SessionGate>{children}</SessionGate>;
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
