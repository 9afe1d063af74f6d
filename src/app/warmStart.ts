// A page load that starts with a password session in storage asks for the current user before
// the first render, and fetches the page it lands on as soon as the role is known, while the
// shell mounts: the landing then waits for neither its module nor its first data.
import { loadMe } from '../features/auth';
import { installFetchAuth } from '../lib/fetchAuth';
import { hasLocalSession } from '../lib/session';
import { preloadPage } from './pages';
import { landingPathForRole } from './roleAccess';

export function warmStart(path: string): void {
  if (!hasLocalSession()) return;
  // The request must carry the session's token, as the ones the views make do.
  installFetchAuth();
  loadMe().then(
    (me) => preloadPage(path === '/' ? landingPathForRole(me.role) : path, me.role),
    // A failed read is the views' to show; they share its outcome.
    () => {},
  );
}
