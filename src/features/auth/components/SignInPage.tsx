import { useRef, useState, type FormEvent } from 'react';
import { BrandMark } from '../../../components/BrandMark';
import { IconSet } from '../../../components/icons';
import { failureText } from '../../../lib/api';
import { config } from '../../../lib/config';
import { SIGN_IN_FAILED, signInWithPassword } from '../../../lib/session';
import { SESSION_ENDED_NOTICE, sessionEndedByServer } from '../../../lib/sessionEnded';
import { requestPasswordReset } from '../api';
import { useIdentitySession } from '../identity';
import { GOOGLE_CONNECTION, completeSignInAddress, idpErrorText } from '../model';
import { DemoMatterCard } from './DemoMatterCard';
import { GoogleMark } from './GoogleMark';

export const RESET_NEEDS_ADDRESS = 'Enter your work email first, then choose Forgot password.';

const inputClass =
  'mt-1.5 block w-full rounded-md border border-hairline-input bg-bg-hover px-3 py-2 text-row text-ink-900 placeholder:text-ink-500';

export function SignInPage() {
  const identity = useIdentitySession();
  const [email, setEmail] = useState('');
  const [password, setPassword] = useState('');
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState('');
  // A session the server ended brings the user here unasked: the page says why.
  const [notice, setNotice] = useState(() => (sessionEndedByServer() ? SESSION_ENDED_NOTICE : ''));
  // Two quick submits must send one request: state updates land a render too late for that.
  const running = useRef(false);

  async function onSubmit(event: FormEvent<HTMLFormElement>) {
    event.preventDefault();
    const address = completeSignInAddress(email, config.mailDomainCompletions);
    if (!address || !password || running.current) return;
    running.current = true;
    setBusy(true);
    setError('');
    try {
      await signInWithPassword(address, password);
      // The session gate replaces this page; it stays busy until then.
    } catch (failure) {
      setError(failureText(failure, SIGN_IN_FAILED));
      setBusy(false);
      running.current = false;
    }
  }

  async function onForgot() {
    // Completed like sign-in, so "jane@gmail" asks for the reset of the account it signs in to.
    const address = completeSignInAddress(email, config.mailDomainCompletions);
    if (!address) {
      setError(RESET_NEEDS_ADDRESS);
      return;
    }
    if (running.current) return;
    running.current = true;
    setBusy(true);
    setError('');
    setNotice('');
    try {
      setNotice((await requestPasswordReset(address)) ?? '');
    } catch (failure) {
      setError(failureText(failure));
    } finally {
      setBusy(false);
      running.current = false;
    }
  }

  function onGoogle() {
    const { pathname, search, hash } = window.location;
    identity
      .loginWithRedirect({
        authorizationParams: { connection: GOOGLE_CONNECTION },
        appState: { returnTo: `${pathname}${search}${hash}` },
      })
      .catch((failure: unknown) => setError(failureText(failure, SIGN_IN_FAILED)));
  }

  const shownError = error || idpErrorText(identity.error);

  return (
    <div className="flex min-h-dvh flex-col bg-bg text-ink-900">
      <header className="flex h-14 items-center justify-between border-b border-hairline-pane px-6">
        <BrandMark />
        {config.websiteUrl && (
          <a
            href={config.websiteUrl}
            target="_blank"
            rel="noreferrer"
            className="hidden text-ui text-ink-600 hover:text-ink-900 sm:inline"
          >
            Visit the Velbrook website
          </a>
        )}
      </header>

      <main className="grid flex-1 lg:grid-cols-2">
        <section className="flex flex-col justify-center px-6 py-12 sm:px-12">
          <div className="mx-auto w-full max-w-[400px]">
            <span className="inline-flex items-center gap-1.5 rounded-full border border-hairline-pane px-3 py-1 font-mono text-kicker tracking-[0.08em] text-ink-600 uppercase">
              <IconSet.ShieldCheck aria-hidden="true" className="h-3.5 w-3.5" />
              Secure client workspace
            </span>
            <h1 className="mt-5 text-hero leading-tight font-semibold tracking-tight">Welcome to Velbrook</h1>
            <p className="mt-2 text-row text-ink-600">
              Sign into your organization’s intelligence workspace.
            </p>

            {identity.available && (
              <>
                <button
                  type="button"
                  onClick={onGoogle}
                  className="mt-8 flex w-full items-center justify-center gap-2.5 rounded-md border border-hairline-input bg-bg-hover px-4 py-2.5 text-row font-medium hover:bg-bg-tint focus-visible:outline-2 focus-visible:outline-accent"
                >
                  <GoogleMark />
                  Continue with Google
                </button>
                <div className="my-6 flex items-center gap-3 text-small text-ink-500" aria-hidden="true">
                  <span className="h-px flex-1 bg-hairline-pane" />
                  or
                  <span className="h-px flex-1 bg-hairline-pane" />
                </div>
              </>
            )}

            <form onSubmit={onSubmit} className={identity.available ? '' : 'mt-8'} aria-label="Sign in">
              <label className="block text-ui font-medium">
                Work email
                <input
                  type="email"
                  name="email"
                  required
                  autoComplete="email"
                  placeholder="name@yourfirm.com"
                  value={email}
                  onChange={(event) => setEmail(event.target.value)}
                  className={inputClass}
                />
              </label>
              <label className="mt-4 block text-ui font-medium">
                Password
                <input
                  type="password"
                  name="password"
                  required
                  autoComplete="current-password"
                  placeholder="••••••••"
                  value={password}
                  onChange={(event) => setPassword(event.target.value)}
                  className={inputClass}
                />
              </label>
              <div className="mt-2 flex justify-end">
                <button
                  type="button"
                  onClick={onForgot}
                  disabled={busy}
                  className="text-meta text-ink-600 hover:text-ink-900 disabled:opacity-50"
                >
                  Forgot password?
                </button>
              </div>
              <button
                type="submit"
                disabled={busy}
                className="mt-4 flex w-full items-center justify-center gap-2 rounded-md bg-ink-900 px-4 py-2.5 text-row font-medium text-ink-fill-foreground hover:opacity-90 disabled:opacity-60"
              >
                Sign in
                {busy ? (
                  <IconSet.Loader2 aria-hidden="true" className="h-4 w-4 animate-spin" />
                ) : (
                  <IconSet.ArrowRight aria-hidden="true" className="h-4 w-4" />
                )}
              </button>
            </form>

            <div className="mt-4 space-y-3">
              {shownError && (
                <div
                  role="alert"
                  className="rounded-md border border-denied-soft bg-denied-faint px-3 py-2 text-ui text-denied"
                >
                  {shownError}
                </div>
              )}
              <div role="status" className={notice ? 'rounded-md bg-bg-muted px-3 py-2 text-ui' : 'sr-only'}>
                {notice}
              </div>
              <p className="text-meta text-ink-500">
                Access is invitation-only. Use the email approved by your organization or contact your
                Velbrook administrator.
              </p>
            </div>

            <div className="mt-6 flex flex-wrap gap-2 text-mono-xs text-ink-600">
              <span className="rounded-full border border-hairline-pane px-2.5 py-1">
                Organization-scoped access
              </span>
              <span className="rounded-full border border-hairline-pane px-2.5 py-1">Auth0 secured</span>
            </div>
          </div>
        </section>

        <aside className="hidden flex-col justify-center bg-bg-muted px-12 py-12 lg:flex">
          <DemoMatterCard />
        </aside>
      </main>

      <footer className="flex h-10 items-center justify-between border-t border-hairline-pane px-6 text-small text-ink-500">
        <span>Velbrook</span>
        <span>Authorized access only</span>
      </footer>
    </div>
  );
}
