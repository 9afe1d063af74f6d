// The password session the client keeps itself in local storage, shared by every
// window of the origin: read and write with a change signal, renewal before expiry
// (one request in flight), and sign-out.
import { useSyncExternalStore } from 'react';
import { ApiError, apiUrl, errorWithFallback } from './api';
import { asRecord, isRecord } from './records';
import { markSessionEnded } from './sessionEnded';

export const SESSION_KEY = 'kestrin_session';
export const SESSION_CHANGE_EVENT = 'kestrin-session-change';
export const RENEWAL_MARGIN_SECONDS = 30;

export const SIGN_IN_FAILED = 'Sign-in failed. Check your email and password.';
export const SIGN_IN_UNREADABLE = 'Sign-in failed: the answer of the server could not be read. Try again.';
export const SESSION_NOT_STORABLE =
  'This browser does not let Velbrook keep your session (local storage is blocked). Allow site data for this page and sign in again.';

/** The sign-in answer with every renewal answer merged over it; fields the client does not read are kept. */
export interface LocalSession {
  access_token?: string;
  refresh_token?: string;
  [field: string]: unknown;
}

function storage(): Storage | null {
  try {
    return typeof window !== 'undefined' ? window.localStorage : null;
  } catch {
    return null;
  }
}

function readStoredText(): string | null {
  try {
    return storage()?.getItem(SESSION_KEY) ?? null;
  } catch {
    return null;
  }
}

function parseSession(text: string | null): LocalSession | null {
  if (text === null) return null;
  try {
    const value: unknown = JSON.parse(text);
    return isRecord(value) ? (value as LocalSession) : null;
  } catch {
    return null;
  }
}

const tokenText = (value: unknown): string => (typeof value === 'string' ? value : '');

function announce(): void {
  if (typeof window !== 'undefined') window.dispatchEvent(new Event(SESSION_CHANGE_EVENT));
}

export function readSession(): LocalSession | null {
  return parseSession(readStoredText());
}

export function hasLocalSession(): boolean {
  const session = readSession();
  return !!session && (tokenText(session.access_token) !== '' || tokenText(session.refresh_token) !== '');
}

/** Stores the record and announces it; false when local storage refused the write. */
export function saveSession(record: LocalSession): boolean {
  const store = storage();
  if (!store) return false;
  try {
    store.setItem(SESSION_KEY, JSON.stringify(record));
  } catch {
    return false;
  }
  announce();
  return true;
}

/** The client drops the session itself: the server no longer takes it. */
function dropSession(): void {
  markSessionEnded();
  clearSession();
}

export function clearSession(): void {
  const store = storage();
  if (!store) return;
  try {
    store.removeItem(SESSION_KEY);
  } catch {
    return;
  }
  announce();
}

function base64UrlDecode(part: string): string {
  const binary = atob(part.replace(/-/g, '+').replace(/_/g, '/'));
  return new TextDecoder().decode(Uint8Array.from(binary, (c) => c.charCodeAt(0)));
}

/** The claims a token's payload (its second part) carries; null when it has none readable. */
export function jwtClaims(token: string): Record<string, unknown> | null {
  try {
    const payload = token.split('.')[1];
    return payload ? asRecord(JSON.parse(base64UrlDecode(payload))) : null;
  } catch {
    return null;
  }
}

/** True unless the token's `exp` lies more than `marginSeconds` ahead; any decoding trouble counts as expiring. */
export function isJwtExpiring(token: string, marginSeconds = RENEWAL_MARGIN_SECONDS): boolean {
  if (typeof token !== 'string' || token.split('.').length !== 3) return true;
  const exp = jwtClaims(token)?.exp;
  if (typeof exp !== 'number' || !Number.isFinite(exp) || exp === 0) return true;
  return exp <= Math.floor(Date.now() / 1000) + marginSeconds;
}

// Statuses with which the backend refuses a refresh token; anything else may pass.
const REFUSED = new Set([400, 401, 403]);

let renewal: Promise<string | null> | null = null;

/**
 * The access token of what storage holds now, if it has not expired yet. Used when
 * a renewal brought no new token of ours to hand out: another window may have
 * renewed meanwhile, or the old token may still be good for a few seconds.
 */
function storedTokenNotExpired(): string | null {
  const token = tokenText(readSession()?.access_token);
  return token && !isJwtExpiring(token, 0) ? token : null;
}

async function renew(startText: string, start: LocalSession, refreshToken: string): Promise<string | null> {
  let response: Response;
  try {
    response = await fetch(apiUrl('/api/auth/refresh'), {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify({ refresh_token: refreshToken }),
    });
  } catch {
    // No answer (offline, backend down): keep the session and try again on the next call.
    return storedTokenNotExpired();
  }
  // Only act on storage that still holds the session this renewal started from, so
  // another window's sign-out or renewal is not undone.
  const unchanged = () => readStoredText() === startText;
  if (REFUSED.has(response.status)) {
    if (!unchanged()) return storedTokenNotExpired();
    dropSession();
    return null;
  }
  if (!response.ok) return storedTokenNotExpired();
  let answer: unknown;
  try {
    answer = await response.json();
  } catch {
    return storedTokenNotExpired();
  }
  if (!answer || typeof answer !== 'object' || Array.isArray(answer)) return storedTokenNotExpired();
  if (!unchanged()) return storedTokenNotExpired();
  const merged: LocalSession = { ...start, ...(answer as LocalSession) };
  saveSession(merged);
  return tokenText(merged.access_token) || null;
}

/** The one renewal in flight, started from the stored session when none is. */
function renewOnce(startText: string, session: LocalSession, refreshToken: string): Promise<string | null> {
  renewal ??= renew(startText, session, refreshToken)
    .catch(() => null)
    .finally(() => {
      renewal = null;
    });
  return renewal;
}

/** A usable access token of the local session, renewed when it expires within 30 s; never raises. */
export async function getValidAccessToken(): Promise<string | null> {
  const startText = readStoredText();
  const session = parseSession(startText);
  if (!session || startText === null) return null;
  const access = tokenText(session.access_token);
  if (access && !isJwtExpiring(access)) return access;
  const refresh = tokenText(session.refresh_token);
  if (!refresh) {
    dropSession();
    return null;
  }
  return renewOnce(startText, session, refresh);
}

let signingOut = false;

// The token a renewal brought because the server refused the one before it. Refused as well,
// the session is over: renewing again would only go round.
let renewedOnRefusal: string | null = null;

/**
 * The server answered 401 to a call that carried this access token, though the clock says it is
 * still good (a sign-out elsewhere, a revocation, a restart that forgot the session). Renews once,
 * joining a renewal in flight; a refused renewal drops the session, so the sign-in page shows.
 * Never raises.
 */
export async function accessTokenRefused(token: string): Promise<void> {
  // The sign-out's own call: the session ends anyway, and not because the server ended it.
  if (signingOut) return;
  if (renewal) {
    await renewal;
    return;
  }
  const startText = readStoredText();
  const session = parseSession(startText);
  // Renewed or ended meanwhile: the next call finds out for itself.
  if (!session || startText === null || tokenText(session.access_token) !== token) return;
  const refresh = tokenText(session.refresh_token);
  if (!refresh || token === renewedOnRefusal) {
    dropSession();
    return;
  }
  const renewed = await renewOnce(startText, session, refresh);
  if (renewed && renewed !== token) renewedOnRefusal = renewed;
}

/** A call with this token was answered: it is taken, so a later refusal may renew again. */
export function accessTokenTaken(token: string): void {
  if (token === renewedOnRefusal) renewedOnRefusal = null;
}

/**
 * Password sign-in. The answer is stored as the local session here, so a browser
 * that refuses local storage gets a message instead of a sign-in that never lands.
 */
export async function signInWithPassword(email: string, password: string): Promise<LocalSession> {
  const response = await fetch(apiUrl('/api/auth/login'), {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify({ email, password }),
  });
  if (!response.ok) throw await errorWithFallback(response, SIGN_IN_FAILED);
  const record = parseSession(await response.text().catch(() => null));
  if (!record || (!tokenText(record.access_token) && !tokenText(record.refresh_token)))
    throw new ApiError(SIGN_IN_UNREADABLE, response.status);
  if (!saveSession(record)) throw new Error(SESSION_NOT_STORABLE);
  return record;
}

/** Ends the password session: the backend forgets the refresh token, then the record goes. */
export async function signOutLocal(): Promise<void> {
  const refresh = tokenText(readSession()?.refresh_token);
  if (refresh) {
    signingOut = true;
    try {
      await fetch(apiUrl('/api/auth/logout'), {
        method: 'POST',
        headers: { 'Content-Type': 'application/json' },
        body: JSON.stringify({ refresh_token: refresh }),
      });
    } catch {
      // The local record goes regardless.
    } finally {
      signingOut = false;
    }
  }
  clearSession();
}

/** The identity provider's logout as its SDK hands it out. */
export type IdentityLogout = (options: { logoutParams: { returnTo: string } }) => Promise<void> | void;

/** Full sign-out: the local session, then the identity provider's, back to this origin. */
export async function signOut(logout: IdentityLogout): Promise<void> {
  await signOutLocal();
  await logout({ logoutParams: { returnTo: window.location.origin } });
}

/** Calls back on every change of the stored session, in this window or another. */
export function subscribeToSession(onChange: () => void): () => void {
  window.addEventListener(SESSION_CHANGE_EVENT, onChange);
  window.addEventListener('storage', onChange);
  return () => {
    window.removeEventListener(SESSION_CHANGE_EVENT, onChange);
    window.removeEventListener('storage', onChange);
  };
}

/** Whether a local session exists, following this window's changes and other windows'. */
export function useHasLocalSession(): boolean {
  return useSyncExternalStore(subscribeToSession, hasLocalSession, () => false);
}
