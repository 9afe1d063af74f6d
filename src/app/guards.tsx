import type { ReactNode } from 'react';
import { Navigate } from 'react-router';
import { useMe, type MeView } from '../features/auth';
import { failureText } from '../lib/api';
import { landingPathForRole } from './roleAccess';

export const LOADING_ACCESS = 'Loading access…';
export const NO_SURFACE = 'No authorized application surface is available for this account.';
export const ACCOUNT_LOAD_FAILED = 'Your account could not be loaded.';

function LoadingAccess() {
  return (
    <p role="status" className="p-8 text-center text-ui text-ink-600">
      {LOADING_ACCESS}
    </p>
  );
}

export function NoSurface() {
  return (
    <p role="alert" className="p-8 text-center text-row text-ink-700">
      {NO_SURFACE}
    </p>
  );
}

/** A failed current-user read: the role is unknown, so nothing is decided until a retry succeeds. */
function AccountLoadFailed({ error, retry }: Pick<MeView, 'error' | 'retry'>) {
  return (
    <div role="alert" className="flex flex-col items-center gap-3 p-8 text-center text-body text-ink-700">
      <p className="font-medium text-ink-900">{ACCOUNT_LOAD_FAILED}</p>
      <p>{failureText(error, 'Try again in a moment.')}</p>
      <button
        type="button"
        onClick={retry}
        className="rounded-md border border-hairline-input px-3 py-1.5 text-meta font-medium text-ink-900 hover:bg-bg-hover"
      >
        Retry
      </button>
    </div>
  );
}

/** Sends a signed-in user to the landing page of their role. */
export function RoleLanding() {
  const { me, isLoading, error, retry } = useMe();
  if (isLoading) return <LoadingAccess />;
  if (!me && error) return <AccountLoadFailed error={error} retry={retry} />;
  const landing = landingPathForRole(me?.role);
  return landing ? <Navigate to={landing} replace /> : <NoSurface />;
}

export interface RoleRouteProps {
  allowedRoles: readonly string[];
  children: ReactNode;
}

/** The page for the roles it serves; anyone else goes to their own landing page, or is told there is none. */
export function RoleRoute({ allowedRoles, children }: RoleRouteProps) {
  const { me, isLoading, error, retry } = useMe();
  if (isLoading) return <LoadingAccess />;
  if (!me && error) return <AccountLoadFailed error={error} retry={retry} />;
  if (me && allowedRoles.includes(me.role)) return children;
  const landing = landingPathForRole(me?.role);
  return landing ? <Navigate to={landing} replace /> : <NoSurface />;
}

export function AdminRoute({ children }: { children: ReactNode }) {
  const { me, isLoading, error, retry } = useMe();
  if (isLoading) return null;
  if (!me && error) return <AccountLoadFailed error={error} retry={retry} />;
  if (me?.role !== 'admin') return <Navigate to="/cases" replace />;
  return children;
}
