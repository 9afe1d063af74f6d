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
import { jsonAnswer, stubFetch } from '../../test/fetchStub';

let stub: ReturnType<typeof stubFetch>;
const answer = (response: Parameters<typeof stubFetch>[0]) => {
  stub = stubFetch(response);
};
const sent = () => stub.sent();
afterEach(() => vi.unstubAllGlobals());

describe('current-user calls', () => {
  it('saveMyColor with no slug sends a null colour', async () => {
    answer(jsonAnswer(200, {}));
    await saveMyColor();
    expect(sent()).toMatchObject({ method: 'PUT', path: '/api/auth/me/color', body: { color: null } });
    expect(sent().contentType).toBe('application/json');
  });
});

describe('sign-in and set-up calls', () => {
  it.each([
    ['an answer with detail', jsonAnswer(503, { detail: 'Mail is down' })],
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
    answer(jsonAnswer(200, body));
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
    answer(jsonAnswer(404, { detail: 'Link used' }));
    await expect(verifySetupLink('a+b/c=')).rejects.toThrow('Link used');
    expect(sent().path).toBe('/api/auth/password/setup/verify?token=a%2Bb%2Fc%3D');
  });

  it.each([
    ['a chosen colour', 'teal', { token: 't', password: 'twelve-chars', color: 'teal' }],
    ['no colour', null, { token: 't', password: 'twelve-chars' }],
  ])('completePasswordSetup sends %s', async (_what, color, body) => {
    answer(jsonAnswer(200, { ok: true }));
    await completePasswordSetup('t', 'twelve-chars', color);
    expect(sent().body).toEqual(body);
  });
});
