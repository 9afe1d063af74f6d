import { ApiError } from '../../lib/api';
import {
  COLOR_NOT_SAVED,
  PASSWORD_NOT_SET,
  RESET_UNAVAILABLE,
  SETUP_LINK_INVALID,
  completePasswordSetup,
  requestPasswordReset,
  saveMyColor,
  verifySetupLink,
} from './api';

const json = (status: number, body: unknown) =>
  new Response(JSON.stringify(body), { status, headers: { 'Content-Type': 'application/json' } });

let fetchMock: ReturnType<typeof vi.fn>;
function answer(response: Response | (() => Promise<Response>)) {
  fetchMock = vi.fn(typeof response === 'function' ? response : async () => response);
  vi.stubGlobal('fetch', fetchMock);
}
afterEach(() => vi.unstubAllGlobals());

function sent() {
  const [url, init = {}] = fetchMock.mock.calls[0] as [string, RequestInit?];
  return {
    path: new URL(url).pathname + new URL(url).search,
    method: init.method ?? 'GET',
    body: init.body === undefined ? undefined : JSON.parse(String(init.body)),
    contentType: new Headers(init.headers).get('Content-Type'),
  };
}

describe('current-user calls', () => {
  it('saveMyColor with no slug sends a null colour', async () => {
    answer(json(200, {}));
    await saveMyColor();
    expect(sent()).toMatchObject({ method: 'PUT', path: '/api/auth/me/color', body: { color: null } });
    expect(sent().contentType).toBe('application/json');
  });
});

describe('sign-in and set-up calls', () => {
  it.each([
    ['an answer with detail', json(503, { detail: 'Mail is down' })],
    ['a body that is not JSON', new Response('oops', { status: 500 })],
    ['no answer at all', () => Promise.reject(new TypeError('Failed to fetch'))],
  ] as const)(
    'requestPasswordReset always says the same after %s, without a status',
    async (_what, response) => {
      answer(response);
      const error = await requestPasswordReset('a@b.law').catch((e: unknown) => e);
      expect(error).toMatchObject({ message: RESET_UNAVAILABLE });
      expect(error).not.toBeInstanceOf(ApiError);
    },
  );

  it.each([
    [{ message: 'On its way.' }, 'On its way.'],
    [{}, null],
  ])('requestPasswordReset resolves %o to %j', async (body, notice) => {
    answer(json(200, body));
    await expect(requestPasswordReset('a@b.law')).resolves.toBe(notice);
  });

  it.each([
    ['verifySetupLink', () => verifySetupLink('t'), SETUP_LINK_INVALID, undefined],
    ['completePasswordSetup', () => completePasswordSetup('t', 'p'.repeat(12), null), PASSWORD_NOT_SET, 500],
    ['saveMyColor', () => saveMyColor('teal'), COLOR_NOT_SAVED, undefined],
  ])('%s falls back to its own message, with status %s', async (_what, run, message, status) => {
    answer(new Response('<html>', { status: 500 }));
    const error = (await run().catch((e: unknown) => e)) as { message: string; status?: number };
    expect(error.message).toBe(message);
    expect(error.status).toBe(status);
  });

  it('verifySetupLink sends the token URL-encoded and takes the detail of a refusal', async () => {
    answer(json(404, { detail: 'Link used' }));
    await expect(verifySetupLink('a+b/c=')).rejects.toThrow('Link used');
    expect(sent().path).toBe('/api/auth/password/setup/verify?token=a%2Bb%2Fc%3D');
  });

  it.each([
    ['a chosen colour', 'teal', { token: 't', password: 'twelve-chars', color: 'teal' }],
    ['no colour', null, { token: 't', password: 'twelve-chars' }],
  ])('completePasswordSetup sends %s', async (_what, color, body) => {
    answer(json(200, { ok: true }));
    await completePasswordSetup('t', 'twelve-chars', color);
    expect(sent().body).toEqual(body);
  });
});
