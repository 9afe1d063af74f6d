// Records of sign-in and the current user, and the pure rules around them.
import type { MailDomainCompletion } from '../../lib/config';
import { jwtClaims, type LocalSession } from '../../lib/session';

export type UserRole = 'admin' | 'attorney' | 'viewer' | 'cfo';

/** The `me` record; `role` is kept as sent, so an unknown role can be told apart from none. */
export interface CurrentUser {
  id: string | number;
  email: string;
  full_name?: string | null;
  role: UserRole | (string & {});
  color: string | null;
  org_id: number | null;
  google_login: boolean;
  password_login: boolean;
}

/** The identity provider's profile of the signed-in user. */
export interface IdentityUser {
  sub?: string;
  name?: string;
  nickname?: string;
  email?: string;
}

export type AccountLinkPurpose = 'invite' | 'password_reset';

export interface SetupLinkInfo {
  purpose: AccountLinkPurpose;
  email: string;
}

export const WRITE_ROLES: readonly string[] = Object.freeze(['admin', 'attorney']);

export const GOOGLE_SUBJECT_PREFIX = 'google-oauth2|';
export const GOOGLE_CONNECTION = 'google-oauth2';

export function isGoogleAccount(user: IdentityUser | null | undefined): boolean {
  return typeof user?.sub === 'string' && user.sub.startsWith(GOOGLE_SUBJECT_PREFIX);
}

/**
 * Whether the identity provider can send the browser back to the address after its logout:
 * a redirect from the web to any other scheme (the desktop window's own) is refused by the
 * web view, which would leave the user on an error page.
 */
export function providerCanReturnTo(address: string): boolean {
  try {
    const { protocol } = new URL(address);
    return protocol === 'https:' || protocol === 'http:';
  } catch {
    return false;
  }
}

/** The address as the sign-in form sends it: trimmed, lower case, "@<stem>" completed by its suffix. */
export function completeSignInAddress(entered: string, completions: readonly MailDomainCompletion[]): string {
  const address = normalizeAddress(entered);
  const completion = completions.find(({ stem }) => address.endsWith(`@${stem}`));
  return completion ? `${address}${completion.suffix}` : address;
}

export function normalizeAddress(entered: string): string {
  return entered.trim().toLowerCase();
}

// What the identity provider's client finds on a page load: its answer to a sign-in in the address
// (a code or an error, with the state it sent), or the session it keeps in storage under keys of
// its own (cache location "localstorage").
const PROVIDER_ANSWER = /[?&](?:connect_)?code=[^&]+|[?&]error=[^&]+/;
const PROVIDER_STATE = /[?&]state=[^&]+/;
const PROVIDER_STORAGE_PREFIX = '@@auth0spajs@@::';

/**
 * Whether the identity provider can report a signed-in user on this page load. When it cannot,
 * nobody has to wait for its client to load before the sign-in page shows. Unreadable storage
 * counts as a possible session.
 */
export function identitySessionMayExist(clientId: string, search: string, storage: Storage | null): boolean {
  if (PROVIDER_ANSWER.test(search) && PROVIDER_STATE.test(search)) return true;
  if (!storage) return true;
  try {
    const own = `${PROVIDER_STORAGE_PREFIX}${clientId}`;
    for (let i = 0; i < storage.length; i++) {
      const key = storage.key(i);
      if (key === own || key?.startsWith(`${own}::`)) return true;
    }
    return false;
  } catch {
    return true;
  }
}

const BARE_LOAD_FAILED = /^(error:\s*)?load failed\.?$/i;

/** The identity provider's error as the sign-in page shows it; a bare "load failed" shows nothing. */
export function idpErrorText(error: unknown): string {
  if (!error) return '';
  const message = error instanceof Error ? error.message : typeof error === 'string' ? error : '';
  const trimmed = message.trim();
  return BARE_LOAD_FAILED.test(trimmed) ? '' : trimmed;
}

function subjectOfToken(token: unknown): string | null {
  const sub = typeof token === 'string' ? jwtClaims(token)?.sub : undefined;
  return typeof sub === 'string' || typeof sub === 'number' ? String(sub) : null;
}

/**
 * Who the page is signed in as, as a key that changes exactly when the signed-in person
 * changes: the local session's user (renewals keep it), else the identity provider's
 * subject, else "" for nobody.
 */
export function sessionOwnerKey(
  local: LocalSession | null,
  identity: { isAuthenticated: boolean; user?: IdentityUser | null },
): string {
  if (local && (local.access_token || local.refresh_token)) {
    const subject = subjectOfToken(local.access_token) ?? subjectOfToken(local.refresh_token);
    return `local:${subject ?? ''}`;
  }
  if (identity.isAuthenticated) return `idp:${identity.user?.sub ?? ''}`;
  return '';
}

const text = (value: unknown): string => (typeof value === 'string' ? value.trim() : '');

/** The user's name as the chrome shows it: the user record's, else the identity profile's. */
export function displayName(
  me: CurrentUser | null,
  user: IdentityUser | undefined,
  fallback = 'Your account',
): string {
  return text(me?.full_name) || text(user?.name) || text(user?.nickname) || fallback;
}

export function displayEmail(me: CurrentUser | null, user: IdentityUser | undefined): string | null {
  return text(me?.email) || text(user?.email) || null;
}
