// Whether the page's session ended because the server stopped taking it (a refused renewal or
// token), not by a sign-out. The sign-in page then says so, and what the person was doing waits
// for them to sign in again.
export const SESSION_ENDED_NOTICE = 'Your session has ended. Sign in again to continue.';

let ended = false;

export function markSessionEnded(): void {
  ended = true;
}

export function sessionEndedByServer(): boolean {
  return ended;
}

/** Someone is signed in again. */
export function clearSessionEnded(): void {
  ended = false;
}
