import type { ReactNode } from 'react';
import { Navigate } from 'react-router';
import { useMe } from '../features/auth';
import { landingPathForRole } from './roleAccess';

export const LOADING_ACCESS = 'Loading access…';
export const NO_SURFACE = 'No authorized application surface is available for this account.';

function LoadingAccess() {
  return (
    <p role="status" className="p-8 text-center text-[13px] text-ink-600">
      {LOADING_ACCESS}
    </p>
  );
}

export function NoSurface() {
  return (
    <p role="alert" className="p-8 text-center text-[14px] text-ink-700">
      {NO_SURFACE}
    </p>
  );
}

/** Sends a signed-in user to the landing page of their role. */
export function RoleLanding() {
  const { me, isLoading } = useMe();
  if (isLoading) return <LoadingAccess />;
  const landing = landingPathForRole(me?.role);
  return landing ? <Navigate to={landing} replace /> : <NoSurface />;
}

export interface RoleRouteProps {
  allowedRoles: readonly string[];
  children: ReactNode;
}

/** The page for the roles it serves; anyone else goes to their own landing page, or is told there is none. */
export function RoleRoute({ allowedRoles, children }: RoleRouteProps) {
  const { me, isLoading } = useMe();
  if (isLoading) return <LoadingAccess />;
  if (me && allowedRoles.includes(me.role)) return children;
  const landing = landingPathForRole(me?.role);
  return landing ? <Navigate to={landing} replace /> : <NoSurface />;
}

export function AdminRoute({ children }: { children: ReactNode }) {
  const { me, isLoading } = useMe();
  if (isLoading) return null;
  if (me?.role !== 'admin') return <Navigate to="/cases" replace />;
  return children;
}
