import { useState, type FormEvent } from 'react';
import { useMutation, useQuery } from '@tanstack/react-query';
import { BrandMark } from '../../../components/BrandMark';
import { IconSet } from '../../../components/icons';
import { completePasswordSetup, setupLinkQueryOptions } from '../api';
import { ColorChoice } from './ColorChoice';

export const MIN_PASSWORD_LENGTH = 12;
export const SETUP_DONE_PATH = '/account/setup/complete';
export const TOKEN_MISSING = 'This setup link is missing its secure token.';
export const TOO_SHORT = 'Use at least 12 characters.';
export const MISMATCH = 'The passwords do not match.';

const messageOf = (error: unknown) => (error instanceof Error ? error.message : String(error));

const inputClass =
  'mt-1.5 block w-full rounded-md border border-hairline-input bg-bg-hover px-3 py-2 text-row text-ink-900';

function Spinner() {
  return <IconSet.Loader2 aria-hidden="true" className="h-4 w-4 animate-spin" />;
}

export function AccountSetupPage() {
  // Read once: the address changes to the "complete" path later, the link stays the one opened.
  const [token] = useState(() => new URLSearchParams(window.location.search).get('token') ?? '');
  const link = useQuery(setupLinkQueryOptions(token));
  const info = link.data ?? null;
  const loading = link.isLoading;
  const [formError, setFormError] = useState('');
  const [password, setPassword] = useState('');
  const [confirm, setConfirm] = useState('');
  const [color, setColor] = useState<string | null>(null);
  const setup = useMutation({
    mutationFn: () => completePasswordSetup(token, password, info?.purpose === 'invite' ? color : null),
    // The one-time token leaves the address bar, and a reload goes through the gates.
    onSuccess: () => window.history.replaceState(null, '', SETUP_DONE_PATH),
  });
  const saving = setup.isPending;
  const done = setup.isSuccess;
  const error = !token
    ? TOKEN_MISSING
    : formError || (link.error ? messageOf(link.error) : setup.error ? messageOf(setup.error) : '');

  function onSubmit(event: FormEvent<HTMLFormElement>) {
    event.preventDefault();
    if (saving || !info) return;
    if (password.length < MIN_PASSWORD_LENGTH) return setFormError(TOO_SHORT);
    if (confirm !== password) return setFormError(MISMATCH);
    setFormError('');
    setup.reset();
    setup.mutate();
  }

  const invite = info?.purpose === 'invite';

  return (
    <div className="flex min-h-dvh flex-col bg-bg text-ink-900">
      <header className="flex h-14 items-center border-b border-hairline-pane px-6">
        <BrandMark />
      </header>
      <main className="flex flex-1 items-start justify-center px-4 py-12">
        <div className="w-full max-w-[460px] rounded-xl border border-hairline-pane bg-bg p-6 shadow-sm">
          {done ? (
            <div>
              <h1 className="text-title font-semibold tracking-tight">Password ready</h1>
              <p className="mt-2 text-row text-ink-600">
                Your password has been saved and the one-time link is now closed.
              </p>
              <a
                href="/"
                className="mt-6 inline-flex rounded-md bg-ink-900 px-4 py-2 text-row font-medium text-ink-fill-foreground"
              >
                Continue to sign in
              </a>
            </div>
          ) : loading ? (
            <p role="status" className="flex items-center gap-2 text-row text-ink-600">
              <Spinner />
              Checking your secure link…
            </p>
          ) : info ? (
            <form onSubmit={onSubmit} noValidate>
              <h1 className="text-title font-semibold tracking-tight">
                {invite ? 'Finish your account' : 'Choose a new password'}
              </h1>
              <p className="mt-2 text-row text-ink-600">
                Setting a password for {info.email}. Use at least 12 characters.
              </p>
              <label className="mt-5 block text-ui font-medium">
                New password
                <input
                  type="password"
                  autoComplete="new-password"
                  required
                  value={password}
                  onChange={(event) => setPassword(event.target.value)}
                  className={inputClass}
                />
              </label>
              <label className="mt-4 block text-ui font-medium">
                Confirm password
                <input
                  type="password"
                  autoComplete="new-password"
                  required
                  value={confirm}
                  onChange={(event) => setConfirm(event.target.value)}
                  className={inputClass}
                />
              </label>
              {invite && <ColorChoice value={color} onChange={setColor} />}
              <button
                type="submit"
                disabled={saving}
                className="mt-6 flex w-full items-center justify-center gap-2 rounded-md bg-ink-900 px-4 py-2.5 text-row font-medium text-ink-fill-foreground disabled:opacity-60"
              >
                {saving && <Spinner />}
                Save password
              </button>
            </form>
          ) : null}

          {error && (
            <div
              role="alert"
              className="mt-4 rounded-md border border-denied-soft bg-denied-faint px-3 py-2 text-ui text-denied"
            >
              {error}
            </div>
          )}
          {!loading && !info && !done && (
            <a href="/" className="mt-4 inline-block text-ui text-accent underline">
              Return to sign in
            </a>
          )}
        </div>
      </main>
    </div>
  );
}
