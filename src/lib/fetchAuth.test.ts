// @vitest-environment jsdom
import { AxiosHeaders } from 'axios';
import { API_BASE } from './api';
import { addBearer, getAuthToken, installFetchAuth, isApiUrl, setIdentityTokenGetter } from './fetchAuth';
import { SESSION_KEY, signOutLocal } from './session';
import { clearSessionEnded, sessionEndedByServer } from './sessionEnded';
import { jsonResponse, tokenExpiringIn } from '../test/tokens';

const REFRESH_URL = `${API_BASE}/api/auth/refresh`;

let network: ReturnType<typeof vi.fn<typeof fetch>>;
let local: string;

function storeSession(record: unknown) {
  localStorage.setItem(SESSION_KEY, JSON.stringify(record));
}

/** The Authorization header of the n-th request that reached the network. */
function authorizationOf(n: number): string | null {
  const [input, init] = network.mock.calls[n]!;
  if (init?.headers) return new Headers(init.headers).get('Authorization');
  return input instanceof Request ? input.headers.get('Authorization') : null;
}

beforeEach(() => {
  localStorage.clear();
  network = vi.fn<typeof fetch>(async () => jsonResponse(200, {}));
  vi.stubGlobal('fetch', network);
  local = tokenExpiringIn(3600);
  setIdentityTokenGetter(null);
});
afterEach(() => {
  vi.unstubAllGlobals();
});

describe('isApiUrl', () => {
  it.each<[string, unknown, boolean]>([
    ['a relative backend path', '/api/cases', true],
    ['the backend base address', `${API_BASE}/api/cases/12?tab=Docket`, true],
    ['the page’s own origin', `${window.location.origin}/api/cases`, true],
    ['a URL object on the backend', new URL(`${API_BASE}/api/cases`), true],
    ['a request object on the backend', new Request(`${API_BASE}/api/cases`), true],
    ['sign-in', `${API_BASE}/api/auth/login`, false],
    ['renewal, relative', '/api/auth/refresh', false],
    ['sign-out', `${API_BASE}/api/auth/logout`, true],
    ['a storage link on another host', 'https://storage.example.test/doc.pdf?sig=1', false],
    ['another host with an /api/ path', 'https://evil.example.test/api/cases', false],
    ['a host that merely begins like the backend', `${API_BASE}.evil.example.test/api/cases`, false],
    ['the agent endpoint', `${API_BASE}/mcp`, false],
    ['a relative path outside /api/', '/assets/index.js', false],
  ])('%s → %s', (_what, input, expected) => {
    expect(isApiUrl(input)).toBe(expected);
  });
});

describe('getAuthToken', () => {
  it.each<[string, (() => Promise<string | null>) | null, string | null]>([
    ['neither session', null, null],
    ['an identity-provider token', async () => 'idp-token', 'idp-token'],
    ['an identity provider that fails', () => Promise.reject(new Error('login_required')), null],
  ])('without a local session: %s', async (_what, getter, expected) => {
    setIdentityTokenGetter(getter);
    await expect(getAuthToken()).resolves.toBe(expected);
  });

  it('prefers the local session over the identity provider', async () => {
    storeSession({ access_token: local, refresh_token: 'r1' });
    setIdentityTokenGetter(async () => 'idp-token');
    await expect(getAuthToken()).resolves.toBe(local);
  });
});

describe('the fetch wrapper', () => {
  beforeEach(() => installFetchAuth());

  it('wraps fetch once however often it is installed', () => {
    const wrapped = globalThis.fetch;
    installFetchAuth();
    expect(globalThis.fetch).toBe(wrapped);
    expect(wrapped).not.toBe(network);
  });

  it.each<[string, string, RequestInit | undefined, string | null]>([
    ['a backend path', '/api/cases', undefined, 'local'],
    [
      'a backend path with the caller’s own Authorization',
      `${API_BASE}/api/cases`,
      { headers: { Authorization: 'Bearer stale' } },
      'local',
    ],
    ['sign-in, even with a session', `${API_BASE}/api/auth/login`, { method: 'POST' }, null],
    ['another host', 'https://storage.example.test/doc.pdf', undefined, null],
  ])('%s carries the bearer: %s', async (_what, url, init, expected) => {
    storeSession({ access_token: local, refresh_token: 'r1' });
    await fetch(url, init);
    expect(authorizationOf(0)).toBe(expected === 'local' ? `Bearer ${local}` : expected);
  });

  it('passes requests through unchanged when there is no token', async () => {
    const init = { method: 'POST', body: '{}' };
    await fetch('/api/cases', init);
    expect(network).toHaveBeenCalledWith('/api/cases', init);
  });

  it('keeps the other headers the caller gave', async () => {
    storeSession({ access_token: local });
    await fetch('/api/cases', { headers: [['Content-Type', 'application/json']], method: 'PATCH' });
    const init = network.mock.calls[0]![1]!;
    expect(init.method).toBe('PATCH');
    expect(new Headers(init.headers).get('Content-Type')).toBe('application/json');
  });

  it('sends a copy of a request object, keeping its headers and leaving the caller’s untouched', async () => {
    storeSession({ access_token: local });
    const request = new Request(`${API_BASE}/api/cases`, { headers: { 'X-Trace': 't1' } });
    await fetch(request);
    const sent = network.mock.calls[0]![0] as Request;
    expect(sent).not.toBe(request);
    expect(sent.headers.get('X-Trace')).toBe('t1');
    expect(sent.headers.get('Authorization')).toBe(`Bearer ${local}`);
    expect(request.headers.get('Authorization')).toBeNull();
  });

  it('takes a request object’s headers when the options carry none', async () => {
    storeSession({ access_token: local });
    const request = new Request(`${API_BASE}/api/cases`, { headers: { 'X-Trace': 't1' } });
    await fetch(request, { cache: 'no-store' });
    const headers = new Headers(network.mock.calls[0]![1]!.headers);
    expect(headers.get('X-Trace')).toBe('t1');
    expect(headers.get('Authorization')).toBe(`Bearer ${local}`);
  });

  it('renews an expiring token once for ten concurrent calls, all of which carry the new token', async () => {
    storeSession({ access_token: tokenExpiringIn(10), refresh_token: 'r1' });
    const renewed = tokenExpiringIn(3600);
    network.mockImplementation(async (input) =>
      input === REFRESH_URL ? jsonResponse(200, { access_token: renewed }) : jsonResponse(200, []),
    );
    await Promise.all(Array.from({ length: 10 }, (_, i) => fetch(`/api/cases/${i + 1}`)));

    const refreshCalls = network.mock.calls.filter(([input]) => input === REFRESH_URL);
    expect(refreshCalls).toHaveLength(1);
    expect(new Headers(refreshCalls[0]![1]?.headers).get('Authorization')).toBeNull();
    const others = network.mock.calls
      .map((_, i) => i)
      .filter((i) => network.mock.calls[i]![0] !== REFRESH_URL);
    expect(others.map(authorizationOf)).toEqual(Array(10).fill(`Bearer ${renewed}`));
  });

  it('sends the request without a bearer after a refused renewal', async () => {
    storeSession({ access_token: tokenExpiringIn(10), refresh_token: 'r1' });
    network.mockImplementation(async (input) =>
      input === REFRESH_URL
        ? jsonResponse(401, { detail: 'Session expired. Sign in again.' })
        : jsonResponse(200, []),
    );
    await fetch('/api/cases');
    expect(authorizationOf(1)).toBeNull();
    expect(localStorage.getItem(SESSION_KEY)).toBeNull();
  });

  it('passes network failures through to the caller', async () => {
    network.mockRejectedValue(new TypeError('Failed to fetch'));
    await expect(fetch('/api/cases')).rejects.toThrow('Failed to fetch');
  });
});

describe('a token the backend refuses though the clock says it is good', () => {
  beforeEach(() => {
    installFetchAuth();
    clearSessionEnded();
  });

  /** The backend refuses every token but the ones it lists; renewals answer as `renewal` says. */
  function backend(accepted: string[], renewal: () => Response) {
    network.mockImplementation(async (input, init) => {
      if (input === REFRESH_URL) return renewal();
      const bearer = new Headers(init?.headers).get('Authorization') ?? '';
      return accepted.some((token) => bearer === `Bearer ${token}`)
        ? jsonResponse(200, [])
        : jsonResponse(401, { detail: 'Invalid or expired token' });
    });
  }
  const sentTo = (path: string) => network.mock.calls.filter(([input]) => input === path).length;

  it('renews once for ten refused calls, each of which still gets its own answer, and the next call carries the new token', async () => {
    const renewed = tokenExpiringIn(3600, { jti: 'renewed' });
    storeSession({ access_token: local, refresh_token: 'r1', user: 'kept' });
    backend([renewed], () => jsonResponse(200, { access_token: renewed, refresh_token: 'r2' }));
    const answers = await Promise.all(Array.from({ length: 10 }, () => fetch('/api/cases')));
    expect(answers.map((a) => a.status)).toEqual(Array(10).fill(401));
    expect(sentTo(REFRESH_URL)).toBe(1);
    // No call is sent again by the wrapper: its caller decides.
    expect(sentTo('/api/cases')).toBe(10);
    expect(JSON.parse(localStorage.getItem(SESSION_KEY)!)).toEqual({
      access_token: renewed,
      refresh_token: 'r2',
      user: 'kept',
    });
    expect((await fetch('/api/cases')).status).toBe(200);
    expect(sessionEndedByServer()).toBe(false);
  });

  it('drops the session before the caller reads the refusal when the renewal is refused too', async () => {
    storeSession({ access_token: local, refresh_token: 'r1' });
    backend([], () => jsonResponse(401, { detail: 'Session expired. Sign in again.' }));
    const answer = await fetch('/api/auth/me');
    expect(answer.status).toBe(401);
    expect(localStorage.getItem(SESSION_KEY)).toBeNull();
    expect(sessionEndedByServer()).toBe(true);
  });

  it('drops the session, without renewing again, when the renewed token is refused as well', async () => {
    const renewed = tokenExpiringIn(3600, { jti: 'renewed' });
    storeSession({ access_token: local, refresh_token: 'r1' });
    backend([], () => jsonResponse(200, { access_token: renewed }));
    await fetch('/api/cases');
    expect(JSON.parse(localStorage.getItem(SESSION_KEY)!).access_token).toBe(renewed);
    await fetch('/api/cases');
    expect(sentTo(REFRESH_URL)).toBe(1);
    expect(localStorage.getItem(SESSION_KEY)).toBeNull();
  });

  it('renews again for a later refusal once the renewed token was taken', async () => {
    const renewed = tokenExpiringIn(3600, { jti: 'renewed' });
    const again = tokenExpiringIn(3600, { jti: 'again' });
    storeSession({ access_token: local, refresh_token: 'r1' });
    let renewals = [renewed, again];
    backend([renewed], () => jsonResponse(200, { access_token: renewals.shift() }));
    await fetch('/api/cases');
    expect((await fetch('/api/cases')).status).toBe(200);
    // The server stops taking it (a restart, say): one more renewal is worth a try.
    backend([again], () => jsonResponse(200, { access_token: renewals.shift() }));
    await fetch('/api/cases');
    expect(JSON.parse(localStorage.getItem(SESSION_KEY)!).access_token).toBe(again);
    renewals = [];
  });

  it('takes a refused sign-out for what it is: no renewal, and not a session the server ended', async () => {
    storeSession({ access_token: local, refresh_token: 'r1' });
    backend([], () => jsonResponse(200, { access_token: tokenExpiringIn(3600, { jti: 'renewed' }) }));
    await signOutLocal();
    expect(sentTo(REFRESH_URL)).toBe(0);
    expect(localStorage.getItem(SESSION_KEY)).toBeNull();
    expect(sessionEndedByServer()).toBe(false);
  });

  it('keeps the session when the renewal gets no answer', async () => {
    storeSession({ access_token: local, refresh_token: 'r1' });
    backend([], () => {
      throw new TypeError('Failed to fetch');
    });
    await fetch('/api/cases');
    expect(JSON.parse(localStorage.getItem(SESSION_KEY)!).access_token).toBe(local);
    expect(sessionEndedByServer()).toBe(false);
  });

  it('tells the identity provider’s side which of its tokens was refused and which were taken', async () => {
    const refused = vi.fn(async () => {});
    const taken = vi.fn();
    setIdentityTokenGetter(async () => 'idp-token', { refused, taken });
    network.mockResolvedValueOnce(jsonResponse(200, []));
    await fetch('/api/cases');
    network.mockResolvedValueOnce(jsonResponse(401, {}));
    await fetch('/api/cases');
    expect(taken).toHaveBeenCalledWith('idp-token');
    expect(refused).toHaveBeenCalledExactlyOnceWith('idp-token');
    expect(sentTo(REFRESH_URL)).toBe(0);
  });
});

describe('addBearer', () => {
  beforeEach(() => storeSession({ access_token: local }));

  it.each<[string, { url?: string; baseURL?: string }, boolean]>([
    ['a relative path on the backend base', { baseURL: API_BASE, url: '/api/documents/4/content' }, true],
    ['a path without a leading slash', { baseURL: `${API_BASE}/`, url: 'api/documents/4/content' }, true],
    [
      'an absolute backend address',
      { baseURL: 'https://other.example.test', url: `${API_BASE}/api/documents/4` },
      true,
    ],
    ['a relative /api/ path without base', { url: '/api/documents/4/text' }, true],
    [
      'a storage link on another host',
      { baseURL: API_BASE, url: 'https://storage.example.test/doc.pdf' },
      false,
    ],
    ['a protocol-relative link', { baseURL: API_BASE, url: '//storage.example.test/api/doc.pdf' }, false],
  ])('%s gets the bearer: %s', async (_what, target, expected) => {
    const config = { ...target, headers: new AxiosHeaders() };
    const result = await addBearer(config);
    expect(result).toBe(config);
    expect(config.headers.get('Authorization') ?? null).toBe(expected ? `Bearer ${local}` : null);
  });

  it('does not start a renewal for another host', async () => {
    storeSession({ access_token: tokenExpiringIn(10), refresh_token: 'r1' });
    await addBearer({ url: 'https://storage.example.test/doc.pdf' });
    expect(network).not.toHaveBeenCalled();
  });

  it.each<[string, Record<string, unknown> | undefined]>([
    ['no header map', undefined],
    [
      'a plain map with a stale lower-case header',
      { authorization: 'Bearer stale', Accept: 'application/pdf' },
    ],
  ])('sets the header on %s', async (_what, headers) => {
    const config: { url: string; headers?: unknown } = { url: '/api/documents/4/content', headers };
    await addBearer(config);
    expect(config.headers).toEqual({
      ...(headers?.Accept ? { Accept: 'application/pdf' } : {}),
      Authorization: `Bearer ${local}`,
    });
  });

  it('leaves the config alone without a token', async () => {
    localStorage.clear();
    const config = { url: '/api/documents/4/content', headers: {} };
    await addBearer(config);
    expect(config.headers).toEqual({});
  });
});
