import { useCallback } from 'react';
import { signOut } from '../../lib/session';
import { useIdentitySession } from './identity';

/** The full sign-out: the local session, then the identity provider's, back to this origin. */
export function useSignOut(): () => Promise<void> {
  const { logout } = useIdentitySession();
  return useCallback(async () => {
    try {
      await signOut(logout);
    } catch {
      // The local session is gone by now; a provider logout that failed still lands on the origin.
      window.location.assign(window.location.origin);
    }
  }, [logout]);
}
