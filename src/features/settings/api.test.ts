import { ApiError, apiErrorStatus } from '../../lib/api';
import {
  getProviderKeys,
  issuePersonalKey,
  listPersonalKeys,
  revokePersonalKey,
  saveProviderKey,
} from './api';

const answer = (status: number, body: unknown) =>
  new Response(typeof body === 'string' ? body : JSON.stringify(body), { status });

let fetchMock: ReturnType<typeof vi.fn>;
const respond = (response: Response) => {
  fetchMock = vi.fn().mockResolvedValue(response);
  vi.stubGlobal('fetch', fetchMock);
};
afterEach(() => vi.unstubAllGlobals());

const sent = () => {
  const [url, init = {}] = fetchMock.mock.calls[0]!;
  return { url: String(url), method: init.method ?? 'GET', body: init.body && JSON.parse(init.body), init };
};

describe('personal key calls', () => {
  it.each([
    ['a detail', answer(403, { detail: 'Not yours' }), 'Not yours'],
    ['no detail', answer(500, {}), 'Agent keys error: 500'],
    ['an unreadable body', answer(502, '<html>'), 'Agent keys error: 502'],
  ])('a failed answer with %s fails with %j and its status', async (_what, response, message) => {
    respond(response);
    const failure = await listPersonalKeys().catch((e: unknown) => e);
    expect(failure).toBeInstanceOf(ApiError);
    expect((failure as Error).message).toBe(message);
    expect(apiErrorStatus(failure)).toBe(response.status);
  });

  it.each([
    ['the credentials', { credentials: [{ id: 1, name: 'A' }] }, [{ id: 1, name: 'A' }]],
    ['no list', { credentials: 'none' }, []],
    ['an unreadable body', '<html>', []],
  ])('the list of an answer with %s', async (_what, body, keys) => {
    respond(answer(200, body));
    await expect(listPersonalKeys()).resolves.toEqual(keys);
    expect(sent()).toMatchObject({ method: 'GET', body: undefined });
    expect(sent().url).toMatch(/\/api\/portal\/credentials$/);
    expect(sent().init.credentials).toBeUndefined();
  });

  it('issues with the label and keeps the answer as it came', async () => {
    const issued = { credential: { id: 9, name: 'Mine' }, token: 'vbk_secret', connection: { codex: ['x'] } };
    respond(answer(201, issued));
    await expect(issuePersonalKey('Mine')).resolves.toEqual(issued);
    expect(sent()).toMatchObject({ method: 'POST', body: { label: 'Mine' } });
  });

  it('refuses an issue answer that brings no key', async () => {
    respond(answer(201, { credential: { id: 9 } }));
    await expect(issuePersonalKey('Mine')).rejects.toThrow('Issue agent key error: no key came back.');
  });

  it('revokes with no body under the key’s id', async () => {
    respond(answer(200, { id: 7, is_active: false }));
    await expect(revokePersonalKey(7)).resolves.toEqual({ id: 7, is_active: false });
    expect(sent()).toMatchObject({ method: 'POST', body: undefined });
    expect(sent().url).toMatch(/\/api\/portal\/credentials\/7\/revoke$/);
    respond(answer(404, {}));
    await expect(revokePersonalKey(7)).rejects.toThrow('Revoke agent key error: 404');
  });
});

describe('provider key calls', () => {
  it.each([
    ['sk-own', 'sk-own'],
    ['', null],
    [null, null],
    [undefined, null],
  ])('saving %j sends api_key %j', async (key, wire) => {
    respond(answer(200, { openai: { configured: true, source: 'env' } }));
    await expect(saveProviderKey('openai', key)).resolves.toEqual({
      openai: { configured: true, source: 'env' },
    });
    expect(sent()).toMatchObject({ method: 'PUT', body: { api_key: wire } });
    expect(sent().url).toMatch(/\/api\/settings\/api-keys\/openai$/);
    expect(new Headers(sent().init.headers).get('Content-Type')).toBe('application/json');
  });

  it.each([
    ['reading', () => getProviderKeys(), answer(403, { detail: 'Viewers cannot' }), 'Viewers cannot'],
    ['reading', () => getProviderKeys(), answer(500, '<html>'), 'Settings error: 500'],
    ['saving', () => saveProviderKey('xai', 'k'), answer(500, {}), 'Settings save error: 500'],
    [
      'saving',
      () => saveProviderKey('xai', 'k'),
      answer(200, '<html>'),
      'Settings save error: the answer could not be read',
    ],
  ])('a failure of %s says %j, without a status', async (_what, call, response, message) => {
    respond(response);
    const failure = await call().catch((e: unknown) => e);
    expect((failure as Error).message).toBe(message);
    expect(apiErrorStatus(failure)).toBeUndefined();
  });
});
