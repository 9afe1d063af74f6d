import { useLayoutEffect, useState, type ReactNode } from 'react';
import { resetMeCache, useSessionOwner } from '../features/auth';
import { forgetUser } from '../lib/forgetUser';
import { queryClient } from '../lib/queryClient';

/** Everything the page holds for one signed-in person; forgotten when another person (or nobody) is. */
export function forgetPerUserState(): void {
  resetMeCache();
  queryClient.clear();
  // The case modules' own state (reconcile answers, layout store), when they have loaded.
  forgetUser();
}

/**
 * Watches who is signed in. When that changes (sign-out, another user signing in, the
 * identity provider's user changing), the previous person's data goes before anything
 * of the next one renders, so nobody sees someone else's role or cases without a reload.
 * The forgetting happens in a layout effect (never during render, which React may repeat or
 * throw away); until it has run, nothing under the scope renders.
 */
export function UserScope({ children }: { children: ReactNode }) {
  const owner = useSessionOwner();
  const [seen, setSeen] = useState(owner);
  const changed = owner !== null && owner !== seen;
  useLayoutEffect(() => {
    if (!changed) return;
    if (seen !== null) forgetPerUserState();
    // One more render, before paint, now that nothing of the previous person is held.
    // eslint-disable-next-line react-hooks/set-state-in-effect
    setSeen(owner);
  }, [changed, owner, seen]);
  return changed && seen !== null ? null : children;
}
