import { ApiError, apiUrl } from './api';
import { UNREADABLE_ANSWER_TEXT, answerFailure, okJson, request } from './request';

const answer = (status: number, body: string) => new Response(body, { status });

describe('answerFailure', () => {
  it('takes the detail, else the text with the status', async () => {
    expect((await answerFailure(answer(409, '{"detail":"Taken"}'), 'Save error')).message).toBe('Taken');
    expect((await answerFailure(answer(502, 'not json'), 'Save error')).message).toBe('Save error: 502');
    expect((await answerFailure(answer(500, '"text"'), 'Save error')).message).toBe('Save error: 500');
  });

  it('attaches the status only when asked', async () => {
    const plain = await answerFailure(answer(404, '{}'), 'Save error');
    expect(plain).not.toBeInstanceOf(ApiError);
    const withStatus = await answerFailure(answer(404, '{}'), 'Save error', true);
    expect(withStatus).toBeInstanceOf(ApiError);
    expect((withStatus as ApiError).status).toBe(404);
  });
});

describe('okJson', () => {
  it('reads a good answer and raises for a failed one', async () => {
    await expect(okJson(answer(200, '{"a":1}'), 'Read error')).resolves.toEqual({ a: 1 });
    await expect(okJson(answer(503, ''), 'Read error')).rejects.toThrow('Read error: 503');
  });
});

describe('request', () => {
  const fetchMock = vi.fn<typeof fetch>();
  beforeEach(() => {
    fetchMock.mockReset();
    vi.stubGlobal('fetch', fetchMock);
  });
  afterEach(() => vi.unstubAllGlobals());

  it.each([
    ['a bare read', {}, undefined],
    [
      'a JSON write with credentials',
      { method: 'POST', json: { a: 1 }, credentials: 'include' as const },
      {
        method: 'POST',
        credentials: 'include',
        headers: { 'Content-Type': 'application/json' },
        body: '{"a":1}',
      },
    ],
    ['a form', { method: 'POST', body: 'form' }, { method: 'POST', body: 'form' }],
  ])('sends %s as asked, under the base address', async (_what, options, init) => {
    fetchMock.mockResolvedValue(answer(200, '{}'));
    await request('/api/x', options);
    expect(fetchMock.mock.calls[0]).toEqual(init ? [apiUrl('/api/x'), init] : [apiUrl('/api/x')]);
  });

  it.each([
    ['the usual convention, with its status', { label: 'Thing' }, 'Thing error: 502', true],
    ['the service convention, without it', { failure: 'Thing error' }, 'Thing error: 502', false],
    [
      'the service convention, with it when asked',
      { failure: 'Thing error', withStatus: true },
      'Thing error: 502',
      true,
    ],
  ])('raises a failed answer by %s', async (_what, options, message, withStatus) => {
    fetchMock.mockResolvedValue(answer(502, 'not json'));
    const error = await request('/api/x', options).catch((e: unknown) => e);
    expect(error).toMatchObject({ message });
    expect(error instanceof ApiError).toBe(withStatus);
  });

  it('hands the answer to its own reader, good or failed', async () => {
    fetchMock.mockResolvedValue(answer(404, ''));
    await expect(request('/api/x', { read: async (response) => response.status })).resolves.toBe(404);
  });

  describe('an answer that cannot be read', () => {
    const BODIES: [string, string][] = [
      ['a proxy’s HTML page', '<!doctype html><html><body>Service unavailable</body></html>'],
      ['an empty body', ''],
      ['a body cut short', '{"cases":[{"id":1,"case_caption":"Acme v. Bui'],
    ];
    const READS = [
      ['the usual convention', { label: 'Thing' }],
      ['the service convention', { failure: 'Thing error' }],
      ['a reader of its own', { read: async (response: Response) => (await response.json()).entries.length }],
    ] as const;

    it.each(
      BODIES.flatMap(([what, body]) => READS.map(([how, options]) => [what, how, body, options] as const)),
    )('is the call’s own error, in words, for %s read by %s', async (_what, _how, body, options) => {
      fetchMock.mockResolvedValue(answer(200, body));
      const error = await request('/api/x', options).catch((e: unknown) => e);
      expect(error).toBeInstanceOf(ApiError);
      expect(error).toMatchObject({ message: UNREADABLE_ANSWER_TEXT, status: 200 });
    });

    it('is the same for JSON shaped otherwise than the reader assumes, not for a connection lost while reading', async () => {
      fetchMock.mockResolvedValue(answer(200, '{"items":[]}'));
      const read = async (response: Response) => ((await response.json()) as { entries: [] }).entries.length;
      await expect(request('/api/x', { read })).rejects.toThrow(new RegExp(`^${UNREADABLE_ANSWER_TEXT}$`));
      const lost = new TypeError('network error');
      await expect(
        request('/api/x', {
          read: async () => {
            throw lost;
          },
        }),
      ).rejects.toBe(lost);
    });

    it('is the same for the error WebKit’s reader raises in place of the parser’s', async () => {
      fetchMock.mockResolvedValue(answer(200, '{"cases":['));
      const read = async () => {
        throw new DOMException('The string did not match the expected pattern.', 'SyntaxError');
      };
      await expect(request('/api/x', { read })).rejects.toThrow(new RegExp(`^${UNREADABLE_ANSWER_TEXT}$`));
    });

    it('takes the words the call gives', async () => {
      fetchMock.mockResolvedValue(answer(200, '<html>'));
      await expect(
        request('/api/x', { unreadable: (response) => new Error(`List error: ${response.status}`) }),
      ).rejects.toThrow(/^List error: 200$/);
    });

    it('leaves an error the reader raises on purpose, and an abort, as they are', async () => {
      fetchMock.mockResolvedValue(answer(200, '{}'));
      await expect(
        request('/api/x', {
          read: async () => {
            throw new Error('Not bound to this case');
          },
        }),
      ).rejects.toThrow(/^Not bound to this case$/);
      const abort = new DOMException('The operation was aborted.', 'AbortError');
      await expect(
        request('/api/x', {
          read: async () => {
            throw abort;
          },
        }),
      ).rejects.toBe(abort);
    });
  });
});
