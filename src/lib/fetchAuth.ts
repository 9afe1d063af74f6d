// Request authorisation: the bearer token goes on every request for the backend's
// own /api/ paths and on nothing else, so call sites never handle tokens.
import { API_BASE } from './api';
import { accessTokenRefused, accessTokenTaken, getValidAccessToken, hasLocalSession } from './session';

export type IdentityTokenGetter = () => Promise<string | null>;
/** What the identity provider's side learns of the backend's answers to its tokens. */
export interface IdentityTokenAnswers {
  /** Answered 401: the backend no longer takes the token. */
  refused: (token: string) => Promise<void>;
  /** Answered otherwise. */
  taken: (token: string) => void;
}

let identityTokenGetter: IdentityTokenGetter | null = null;
let identityTokenAnswers: IdentityTokenAnswers | null = null;

/**
 * Registered by the identity-provider bridge while its user is signed in; null removes it. With
 * the getter comes what to do when the backend refuses one of its tokens.
 */
export function setIdentityTokenGetter(
  getter: IdentityTokenGetter | null,
  answers: IdentityTokenAnswers | null = null,
): void {
  identityTokenGetter = getter;
  identityTokenAnswers = getter ? answers : null;
}

// Sign-in and renewal must work without a token, and renewal itself runs through fetch.
const TOKENLESS_PATHS = ['/api/auth/login', '/api/auth/refresh'];

function addressOf(input: unknown): string {
  if (typeof input === 'string') return input;
  if (input && typeof input === 'object' && 'url' in input && typeof input.url === 'string') return input.url;
  return String(input);
}

function pageOrigin(): string | null {
  return typeof window !== 'undefined' && window.location ? window.location.origin : null;
}

/** Whether a request goes to the backend's own /api/ paths and so carries the bearer. */
export function isApiUrl(input: unknown): boolean {
  const address = addressOf(input);
  if (TOKENLESS_PATHS.some((path) => address.includes(path))) return false;
  const origin = pageOrigin();
  return (
    address.startsWith('/api/') ||
    address.startsWith(`${API_BASE}/api/`) ||
    (origin !== null && origin !== 'null' && address.startsWith(`${origin}/api/`))
  );
}

/** The bearer token: the local password session first, else the identity provider's; never raises. */
export async function getAuthToken(): Promise<string | null> {
  const local = await getValidAccessToken();
  if (local) return local;
  const getter = identityTokenGetter;
  if (!getter) return null;
  try {
    return (await getter()) || null;
  } catch {
    return null;
  }
}

/**
 * The backend answered a call that carried this token. A 401 tells the session layer that the
 * server no longer takes the token, so it can renew it or end the session; the answer itself
 * still goes to its caller, whose wrapper raises its own error. Never raises.
 */
export async function noteTokenAnswer(token: string, status: number): Promise<void> {
  if (status !== 401) {
    accessTokenTaken(token);
    identityTokenAnswers?.taken(token);
    return;
  }
  // The local session is the token source whenever it exists.
  if (hasLocalSession()) {
    await accessTokenRefused(token);
    return;
  }
  try {
    await identityTokenAnswers?.refused(token);
  } catch {
    // The caller still gets its answer.
  }
}

const bearer = (token: string) => `Bearer ${token}`;
const WRAPPED = Symbol.for('kestrin.fetchAuth');

function isRequest(input: unknown): input is Request {
  return typeof Request !== 'undefined' && input instanceof Request;
}

/** Replaces the page's fetch by the authorising wrapper, once per page. */
export function installFetchAuth(): void {
  if (typeof globalThis.fetch !== 'function') return;
  if ((globalThis.fetch as unknown as Record<symbol, unknown>)[WRAPPED]) return;
  const unwrapped = globalThis.fetch.bind(globalThis);

  const authorised = (input: RequestInfo | URL, init: RequestInit | undefined, token: string) => {
    if (isRequest(input) && init === undefined) {
      // A copy, so the caller's request object keeps its own headers.
      const headers = new Headers(input.headers);
      headers.set('Authorization', bearer(token));
      return unwrapped(new Request(input, { headers }));
    }
    const headers = new Headers(init?.headers ?? (isRequest(input) ? input.headers : undefined));
    headers.set('Authorization', bearer(token));
    return unwrapped(input, { ...init, headers });
  };

  const wrapped = async (input: RequestInfo | URL, init?: RequestInit): Promise<Response> => {
    if (!isApiUrl(input)) return unwrapped(input, init);
    const token = await getAuthToken();
    if (!token) return unwrapped(input, init);
    const response = await authorised(input, init, token);
    // Before the caller reads the answer: a session that ends shows the sign-in page rather
    // than the call's error.
    await noteTokenAnswer(token, response.status);
    return response;
  };
  Object.defineProperty(wrapped, WRAPPED, { value: true });
  globalThis.fetch = wrapped as typeof fetch;
}

/** The parts of another HTTP client's request configuration that decide where it goes. */
export interface BearerRequestConfig {
  url?: string;
  baseURL?: string;
  headers?: unknown;
}

const ABSOLUTE = /^([a-z][a-z\d+\-.]*:)?\/\//i;

function requestAddress(config: BearerRequestConfig): string {
  const url = config.url ?? '';
  if (!config.baseURL || ABSOLUTE.test(url)) return url;
  return `${config.baseURL.replace(/\/+$/, '')}/${url.replace(/^\/+/, '')}`;
}

interface SettableHeaders {
  set(name: string, value: string): unknown;
}

function setAuthorization(config: BearerRequestConfig, value: string): void {
  const headers = config.headers;
  if (headers && typeof (headers as SettableHeaders).set === 'function') {
    (headers as SettableHeaders).set('Authorization', value);
    return;
  }
  if (!headers || typeof headers !== 'object') {
    config.headers = { Authorization: value };
    return;
  }
  const map = headers as Record<string, unknown>;
  for (const name of Object.keys(map)) if (name.toLowerCase() === 'authorization') delete map[name];
  map.Authorization = value;
}

/**
 * Request hook for HTTP clients that do not use fetch. Like the fetch wrapper it
 * adds the bearer only for the backend's own /api/ addresses, so a storage link
 * on another host never receives the token.
 */
export async function addBearer<T extends BearerRequestConfig>(config: T): Promise<T> {
  if (!isApiUrl(requestAddress(config))) return config;
  const token = await getAuthToken();
  if (token) setAuthorization(config, bearer(token));
  return config;
}
