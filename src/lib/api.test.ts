import {
  ApiError,
  NETWORK_FAILURE_TEXT,
  apiErrorStatus,
  failureText,
  readJsonOrNullOrThrow,
  readJsonOrThrow,
} from './api';

const json = (status: number, body: unknown) =>
  new Response(JSON.stringify(body), { status, headers: { 'Content-Type': 'application/json' } });

describe('readJsonOrThrow', () => {
  it('returns the parsed body of a 2xx answer', async () => {
    await expect(readJsonOrThrow(json(200, { a: 1 }), 'Thing')).resolves.toEqual({ a: 1 });
  });

  it.each([
    [
      'a detail text',
      json(403, { detail: 'Not available on your access' }),
      'Not available on your access',
      403,
    ],
    ['no detail', json(500, { error: 'x' }), 'Users error: 500', 500],
    ['a body that is not JSON', new Response('<html>oops</html>', { status: 502 }), 'Users error: 502', 502],
    ['an empty detail', json(404, { detail: '' }), 'Users error: 404', 404],
    ['a structured detail', json(422, { detail: [{ loc: ['email'] }] }), '[{"loc":["email"]}]', 422],
  ])('raises ApiError for %s', async (_what, response, message, status) => {
    const error = await readJsonOrThrow(response, 'Users').catch((e: unknown) => e);
    expect(error).toBeInstanceOf(ApiError);
    expect(error).toMatchObject({ message, status });
  });

  it('raises the parse error for a 2xx answer without JSON', async () => {
    await expect(readJsonOrThrow(new Response('', { status: 200 }), 'Thing')).rejects.toThrow(SyntaxError);
  });

  it('reads 204 as null in the no-content variant', async () => {
    await expect(readJsonOrNullOrThrow(new Response(null, { status: 204 }), 'Thing')).resolves.toBeNull();
  });
});

describe('apiErrorStatus', () => {
  it('is the status of an ApiError and nothing for any other failure', () => {
    expect(apiErrorStatus(new ApiError('Gone', 410))).toBe(410);
    expect(apiErrorStatus(new Error('Case error: 410'))).toBeUndefined();
    expect(apiErrorStatus({ status: 410 })).toBeUndefined();
    expect(apiErrorStatus(null)).toBeUndefined();
  });
});

describe('failureText', () => {
  it.each<[string, unknown, string]>([
    ['Chromium’s fetch without an answer', new TypeError('Failed to fetch'), NETWORK_FAILURE_TEXT],
    ['WebKit’s', new TypeError('Load failed'), NETWORK_FAILURE_TEXT],
    ['Chromium’s answer cut off while read', new TypeError('network error'), NETWORK_FAILURE_TEXT],
    ['WebKit’s refused connection', new TypeError('Could not connect to the server.'), NETWORK_FAILURE_TEXT],
    [
      'another engine’s',
      new TypeError('NetworkError when attempting to fetch resource.'),
      NETWORK_FAILURE_TEXT,
    ],
    ['a backend’s own words', new ApiError('Invalid email or password', 401), 'Invalid email or password'],
    ['a program fault that merely is a TypeError', new TypeError('x is undefined'), 'x is undefined'],
    [
      '"Failed to fetch" quoted inside a sentence',
      new Error('Upload: Failed to fetch'),
      'Upload: Failed to fetch',
    ],
    ['an error without a message', new Error(''), 'fallback'],
    ['a value that is no error', 'Failed to fetch', 'fallback'],
  ])('reads %s', (_what, error, text) => {
    expect(failureText(error, 'fallback')).toBe(text);
  });
});
