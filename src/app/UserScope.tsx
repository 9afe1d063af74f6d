import { useLayoutEffect, useState, type ReactNode } from 'react';
import { forgetMe, resetMeCache, useSessionOwner } from '../features/auth';
import { forgetUser } from '../lib/forgetUser';
import { queryClient } from '../lib/queryClient';
import { clearSessionEnded, sessionEndedByServer } from '../lib/sessionEnded';

/**
 * What the page read from the server for one signed-in person. Nobody is asked for until someone
 * signs in: a request now would go without a token.
 */
function forgetServerState(): void {
  forgetMe();
  queryClient.clear();
}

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
 * A session the server ended is not a change of person yet: what the page read from the server
 * goes at once, but the person's work in progress (drafts, an upload batch, pinned exhibits)
 * waits for whoever signs in next, and stays when that is the same person.
 * The forgetting happens in a layout effect (never during render, which React may repeat or
 * throw away); until it has run, nothing under the scope renders.
 */
export function UserScope({ children }: { children: ReactNode }) {
  const owner = useSessionOwner();
  // The person whose state the page holds.
  const [held, setHeld] = useState(owner);
  const waiting = owner === '' && !!held && sessionEndedByServer();
  const changed = owner !== null && owner !== held && !waiting;
  useLayoutEffect(() => {
    if (waiting) forgetServerState();
  }, [waiting]);
  useLayoutEffect(() => {
    if (owner) clearSessionEnded();
    if (!changed) return;
    if (held !== null) forgetPerUserState();
    // One more render, before paint, now that nothing of the previous person is held.
    // eslint-disable-next-line react-hooks/set-state-in-effect
    setHeld(owner);
  }, [changed, owner, held]);
  return changed && held !== null ? null : children;
}
