// @vitest-environment jsdom
import { act, renderHook } from '@testing-library/react';
import { API_BASE } from './api';
import {
  SESSION_CHANGE_EVENT,
  SESSION_KEY,
  SESSION_NOT_STORABLE,
  SIGN_IN_FAILED,
  SIGN_IN_UNREADABLE,
  clearSession,
  getValidAccessToken,
  isJwtExpiring,
  jwtClaims,
  readSession,
  saveSession,
  signInWithPassword,
  signOut,
  signOutLocal,
  useHasLocalSession,
} from './session';
import { jsonResponse, jwt, tokenExpiringIn } from '../test/tokens';

const NOW = new Date('2026-03-02T15:00:00Z');
const REFRESH_URL = `${API_BASE}/api/auth/refresh`;

let fetchMock: ReturnType<typeof vi.fn<typeof fetch>>;
let changes: number;
const countChange = () => (changes += 1);

beforeEach(() => {
  vi.useFakeTimers({ toFake: ['Date'], now: NOW });
  localStorage.clear();
  fetchMock = vi.fn<typeof fetch>();
  vi.stubGlobal('fetch', fetchMock);
  changes = 0;
  window.addEventListener(SESSION_CHANGE_EVENT, countChange);
});
afterEach(() => {
  window.removeEventListener(SESSION_CHANGE_EVENT, countChange);
  vi.useRealTimers();
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

const store = (record: unknown) => localStorage.setItem(SESSION_KEY, JSON.stringify(record));
const stored = () => readSession();
const bodyOf = (call: Parameters<typeof fetch>) => JSON.parse(String(call[1]?.body));

/** A fetch answer the test settles by hand, to act while the request is in flight. */
function deferredAnswer() {
  let settle!: (response: Response) => void;
  let cut!: (error: Error) => void;
  const promise = new Promise<Response>((resolve, reject) => {
    settle = resolve;
    cut = reject;
  });
  return { promise, settle, cut };
}

describe('jwtClaims', () => {
  it('reads the payload of a token, base64url and non-ASCII text included', () => {
    expect(jwtClaims(jwt({ sub: 'u-1', name: 'Zoë >>>???' }))).toEqual({ sub: 'u-1', name: 'Zoë >>>???' });
  });

  it.each([
    ['no payload', 'a'],
    ['an empty payload', 'a..c'],
    ['a payload that is not base64', 'a.%%%.c'],
    ['a payload that is not JSON', `a.${btoa('not json')}.c`],
    ['a payload that is a list', `a.${btoa('[1]')}.c`],
  ])('is null for %s', (_what, token) => {
    expect(jwtClaims(token)).toBeNull();
  });
});

describe('isJwtExpiring', () => {
  const withPadding = (token: string) => {
    const [h, p, s] = token.split('.');
    return `${h}.${p}${'='.repeat((4 - (p!.length % 4)) % 4)}.${s}`;
  };

  it.each<[string, () => string, boolean]>([
    ['exp 31 s ahead', () => tokenExpiringIn(31), false],
    ['exp 30 s ahead', () => tokenExpiringIn(30), true],
    ['exp already past', () => tokenExpiringIn(-5), true],
    ['no exp', () => jwt({ sub: 'u' }), true],
    ['exp 0', () => jwt({ exp: 0 }), true],
    ['exp as text', () => jwt({ exp: String(Math.floor(NOW.getTime() / 1000) + 600) }), true],
    ['two parts', () => tokenExpiringIn(600).split('.').slice(0, 2).join('.'), true],
    ['a payload that is not base64', () => 'a.%%%.c', true],
    ['a payload that is not JSON', () => `a.${btoa('not json')}.c`, true],
    ['base64url characters and no padding', () => tokenExpiringIn(600, { name: '>>>???' }), false],
    ['trailing padding', () => withPadding(tokenExpiringIn(600, { n: 'ab' })), false],
    ['non-ASCII text in the payload', () => tokenExpiringIn(600, { name: 'Zoë Ørsted' }), false],
  ])('%s: expiring %s', (_what, token, expiring) => {
    expect(isJwtExpiring(token())).toBe(expiring);
  });

  it('takes its margin as given', () => {
    expect(isJwtExpiring(tokenExpiringIn(10), 5)).toBe(false);
    expect(isJwtExpiring(tokenExpiringIn(10), 10)).toBe(true);
  });
});

describe('stored record', () => {
  it('writes, announces and removes the session', () => {
    expect(saveSession({ access_token: 'a', refresh_token: 'r' })).toBe(true);
    expect(JSON.parse(localStorage.getItem(SESSION_KEY)!)).toEqual({ access_token: 'a', refresh_token: 'r' });
    clearSession();
    expect(localStorage.getItem(SESSION_KEY)).toBeNull();
    expect(changes).toBe(2);
  });

  it.each(['{not json', '"text"', '[1,2]', 'null'])(
    'reads %s as no session and leaves it in place',
    (text) => {
      localStorage.setItem(SESSION_KEY, text);
      expect(readSession()).toBeNull();
      expect(localStorage.getItem(SESSION_KEY)).toBe(text);
    },
  );

  it('reports a write that local storage refused, without announcing it', () => {
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new DOMException('full', 'QuotaExceededError');
    });
    expect(saveSession({ access_token: 'a' })).toBe(false);
    expect(changes).toBe(0);
  });
});

describe('getValidAccessToken', () => {
  it('gives nothing and asks nothing without a session', async () => {
    await expect(getValidAccessToken()).resolves.toBeNull();
    expect(fetchMock).not.toHaveBeenCalled();
  });

  it('uses a token until 30 s before its expiry, then renews it once', async () => {
    const first = tokenExpiringIn(90);
    const second = tokenExpiringIn(90 + 60);
    store({ access_token: first, refresh_token: 'r1' });
    fetchMock.mockResolvedValue(jsonResponse(200, { access_token: second }));

    vi.setSystemTime(NOW.getTime() + 59_000);
    await expect(getValidAccessToken()).resolves.toBe(first);
    expect(fetchMock).not.toHaveBeenCalled();

    vi.setSystemTime(NOW.getTime() + 60_000);
    await expect(getValidAccessToken()).resolves.toBe(second);
    await expect(getValidAccessToken()).resolves.toBe(second);
    expect(fetchMock).toHaveBeenCalledTimes(1);
  });

  it('posts the refresh token without a bearer and merges the answer over the record', async () => {
    store({
      access_token: tokenExpiringIn(5),
      refresh_token: 'r1',
      user: { id: 'u-attorney' },
      token_type: 'x',
    });
    const renewed = tokenExpiringIn(3600);
    fetchMock.mockResolvedValue(jsonResponse(200, { access_token: renewed, token_type: 'bearer' }));

    await expect(getValidAccessToken()).resolves.toBe(renewed);

    const [url, init] = fetchMock.mock.calls[0]!;
    expect(url).toBe(REFRESH_URL);
    expect(init).toMatchObject({ method: 'POST' });
    expect(new Headers(init?.headers).get('Authorization')).toBeNull();
    expect(new Headers(init?.headers).get('Content-Type')).toBe('application/json');
    expect(bodyOf(fetchMock.mock.calls[0]!)).toEqual({ refresh_token: 'r1' });
    expect(stored()).toEqual({
      access_token: renewed,
      refresh_token: 'r1',
      user: { id: 'u-attorney' },
      token_type: 'bearer',
    });
    expect(changes).toBe(1);
  });

  it('renews a record that has only a refresh token', async () => {
    store({ refresh_token: 'r1' });
    const renewed = tokenExpiringIn(3600);
    fetchMock.mockResolvedValue(jsonResponse(200, { access_token: renewed }));
    await expect(getValidAccessToken()).resolves.toBe(renewed);
  });

  it('drops an expiring record that has no refresh token', async () => {
    store({ access_token: tokenExpiringIn(5) });
    await expect(getValidAccessToken()).resolves.toBeNull();
    expect(localStorage.getItem(SESSION_KEY)).toBeNull();
    expect(fetchMock).not.toHaveBeenCalled();
    expect(changes).toBe(1);
  });

  it('shares one renewal among concurrent callers, and starts a new one after it settled', async () => {
    store({ access_token: tokenExpiringIn(5), refresh_token: 'r1' });
    const answer = deferredAnswer();
    fetchMock.mockReturnValueOnce(answer.promise);
    const renewed = tokenExpiringIn(45);

    const callers = Array.from({ length: 10 }, () => getValidAccessToken());
    answer.settle(jsonResponse(200, { access_token: renewed }));
    await expect(Promise.all(callers)).resolves.toEqual(Array(10).fill(renewed));
    expect(fetchMock).toHaveBeenCalledTimes(1);

    vi.setSystemTime(NOW.getTime() + 20_000);
    fetchMock.mockResolvedValueOnce(jsonResponse(200, { access_token: tokenExpiringIn(3600) }));
    await getValidAccessToken();
    expect(fetchMock).toHaveBeenCalledTimes(2);
  });

  it.each([400, 401, 403])('drops the session when the backend refuses renewal with %i', async (status) => {
    store({ access_token: tokenExpiringIn(5), refresh_token: 'r1' });
    fetchMock.mockResolvedValue(jsonResponse(status, { detail: 'Session expired. Sign in again.' }));
    await expect(getValidAccessToken()).resolves.toBeNull();
    expect(localStorage.getItem(SESSION_KEY)).toBeNull();
    expect(changes).toBe(1);
  });

  describe('a renewal that fails without a refusal keeps the session and tries again', () => {
    it.each<[string, () => Promise<Response>]>([
      ['no answer (network down)', () => Promise.reject(new TypeError('Failed to fetch'))],
      ['a server error', async () => jsonResponse(503, { detail: 'down' })],
      ['a 2xx answer that is not JSON', async () => new Response('<html>', { status: 200 })],
      ['a 2xx answer that is not a record', async () => jsonResponse(200, ['x'])],
    ])('%s', async (_what, answer) => {
      const old = tokenExpiringIn(-1);
      store({ access_token: old, refresh_token: 'r1' });
      fetchMock.mockImplementationOnce(answer);

      await expect(getValidAccessToken()).resolves.toBeNull();
      expect(stored()).toEqual({ access_token: old, refresh_token: 'r1' });
      expect(changes).toBe(0);

      const renewed = tokenExpiringIn(3600);
      fetchMock.mockResolvedValueOnce(jsonResponse(200, { access_token: renewed }));
      await expect(getValidAccessToken()).resolves.toBe(renewed);
      expect(fetchMock).toHaveBeenCalledTimes(2);
    });

    it('hands out the old token while it has not quite expired', async () => {
      const old = tokenExpiringIn(20);
      store({ access_token: old, refresh_token: 'r1' });
      fetchMock.mockRejectedValue(new TypeError('Failed to fetch'));
      await expect(getValidAccessToken()).resolves.toBe(old);
    });
  });

  describe('when another window changes the session during a renewal', () => {
    async function renewWhile(change: () => void, answer: Response) {
      store({ access_token: tokenExpiringIn(5), refresh_token: 'r1' });
      const inFlight = deferredAnswer();
      fetchMock.mockReturnValueOnce(inFlight.promise);
      const result = getValidAccessToken();
      change();
      inFlight.settle(answer);
      return result;
    }

    it('does not bring back a session signed out meanwhile', async () => {
      const result = await renewWhile(
        () => localStorage.removeItem(SESSION_KEY),
        jsonResponse(200, { access_token: tokenExpiringIn(3600) }),
      );
      expect(result).toBeNull();
      expect(localStorage.getItem(SESSION_KEY)).toBeNull();
    });

    it.each([
      ['its own renewal', jsonResponse(200, { access_token: tokenExpiringIn(3600, { w: 'this window' }) })],
      ['a refusal', jsonResponse(401, { detail: 'Session expired. Sign in again.' })],
    ])('keeps the other window’s newer session over %s', async (_what, answer) => {
      const theirs = { access_token: tokenExpiringIn(3600, { w: 'other window' }), refresh_token: 'r2' };
      const result = await renewWhile(() => store(theirs), answer);
      expect(stored()).toEqual(theirs);
      expect(result).toBe(theirs.access_token);
    });
  });
});

describe('signInWithPassword', () => {
  it('posts the credentials and keeps the answer as the local session', async () => {
    const session = { access_token: tokenExpiringIn(3600), refresh_token: 'r1', token_type: 'bearer' };
    fetchMock.mockResolvedValue(jsonResponse(200, session));
    await expect(signInWithPassword('dana.okoro@harrowgate.com', 'pw')).resolves.toEqual(session);
    expect(fetchMock.mock.calls[0]![0]).toBe(`${API_BASE}/api/auth/login`);
    expect(bodyOf(fetchMock.mock.calls[0]!)).toEqual({ email: 'dana.okoro@harrowgate.com', password: 'pw' });
    expect(stored()).toEqual(session);
    expect(changes).toBe(1);
  });

  it.each<[string, Response, string, number]>([
    [
      'a refusal with detail',
      jsonResponse(401, { detail: 'Incorrect email or password.' }),
      'Incorrect email or password.',
      401,
    ],
    ['a refusal without detail', new Response('oops', { status: 500 }), SIGN_IN_FAILED, 500],
    ['a 2xx answer that is not JSON', new Response('<html>', { status: 200 }), SIGN_IN_UNREADABLE, 200],
    ['a 2xx answer without tokens', jsonResponse(200, { ok: true }), SIGN_IN_UNREADABLE, 200],
  ])('raises for %s and stores nothing', async (_what, response, message, status) => {
    fetchMock.mockResolvedValue(response);
    await expect(signInWithPassword('a@b.c', 'pw')).rejects.toMatchObject({ message, status });
    expect(localStorage.getItem(SESSION_KEY)).toBeNull();
  });

  it('says so when local storage cannot keep the session', async () => {
    fetchMock.mockResolvedValue(
      jsonResponse(200, { access_token: tokenExpiringIn(3600), refresh_token: 'r1' }),
    );
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new DOMException('denied', 'SecurityError');
    });
    await expect(signInWithPassword('a@b.c', 'pw')).rejects.toThrow(SESSION_NOT_STORABLE);
  });
});

describe('sign-out', () => {
  it.each<[string, () => Promise<Response>]>([
    ['answered', async () => new Response(null, { status: 204 })],
    ['refused', async () => jsonResponse(500, { detail: 'x' })],
    ['unreachable', () => Promise.reject(new TypeError('Failed to fetch'))],
  ])(
    'sends the refresh token to the backend and removes the session when the backend is %s',
    async (_w, answer) => {
      store({ access_token: tokenExpiringIn(3600), refresh_token: 'r1' });
      fetchMock.mockImplementation(answer);
      await signOutLocal();
      expect(fetchMock.mock.calls[0]![0]).toBe(`${API_BASE}/api/auth/logout`);
      expect(bodyOf(fetchMock.mock.calls[0]!)).toEqual({ refresh_token: 'r1' });
      expect(localStorage.getItem(SESSION_KEY)).toBeNull();
      expect(changes).toBe(1);
    },
  );

  it('sends nothing without a refresh token and still announces the change', async () => {
    store({ access_token: tokenExpiringIn(3600) });
    await signOutLocal();
    expect(fetchMock).not.toHaveBeenCalled();
    expect(changes).toBe(1);
  });

  it('ends the local session before the identity provider’s, returning to this origin', async () => {
    store({ refresh_token: 'r1' });
    fetchMock.mockResolvedValue(new Response(null, { status: 204 }));
    const logout = vi.fn(() => {
      expect(localStorage.getItem(SESSION_KEY)).toBeNull();
    });
    await signOut(logout);
    expect(logout).toHaveBeenCalledWith({ logoutParams: { returnTo: window.location.origin } });
  });
});

describe('useHasLocalSession', () => {
  it('follows this window’s changes and other windows’ storage events', () => {
    const { result } = renderHook(() => useHasLocalSession());
    expect(result.current).toBe(false);

    act(() => void saveSession({ refresh_token: 'r1' }));
    expect(result.current).toBe(true);

    act(() => {
      // Another window's sign-out reaches this one only as a storage event.
      localStorage.removeItem(SESSION_KEY);
      window.dispatchEvent(new StorageEvent('storage', { key: SESSION_KEY }));
    });
    expect(result.current).toBe(false);

    act(() => void saveSession({ access_token: '', refresh_token: '' }));
    expect(result.current).toBe(false);
  });
});
