// Who the page is signed in as, followed through the local session and the identity provider.
import { useSyncExternalStore } from 'react';
import { readSession, subscribeToSession } from '../../lib/session';
import { useIdentitySession } from './identity';
import { sessionOwnerKey } from './model';

const localSnapshot = () => {
  const session = readSession();
  return session ? sessionOwnerKey(session, { isAuthenticated: false }) : '';
};

/**
 * The signed-in person's key: "" for nobody, null while that is not known yet (no local
 * session and the identity provider still loading).
 */
export function useSessionOwner(): string | null {
  const local = useSyncExternalStore(subscribeToSession, localSnapshot, () => '');
  const identity = useIdentitySession();
  if (local) return local;
  return identity.isLoading ? null : sessionOwnerKey(null, identity);
}
