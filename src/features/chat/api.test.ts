import { QueryClient } from '@tanstack/react-query';
import { ApiError, API_BASE } from '../../lib/api';
import { forgetUser } from '../../lib/forgetUser';
import { perfMark } from '../../lib/telemetry';
import {
  ANSWER_MISMATCH_TEXT,
  chatQueries,
  fetchConversation,
  readChatStream,
  STREAM_EMPTY_TEXT,
  STREAM_INTERRUPTED_TEXT,
  streamChat,
  type ChatStreamCallbacks,
} from './api';
import type { ChatStreamRequest } from './model';

vi.mock('../../lib/telemetry', async (importOriginal) => ({
  ...(await importOriginal<typeof import('../../lib/telemetry')>()),
  perfNow: () => 0,
  perfMark: vi.fn(() => null),
}));

const fetchMock = vi.fn<typeof fetch>();
let warn: ReturnType<typeof vi.spyOn>;

beforeEach(() => {
  fetchMock.mockReset();
  vi.mocked(perfMark).mockClear();
  vi.stubGlobal('fetch', fetchMock);
  warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
});
afterEach(() => {
  vi.unstubAllGlobals();
  warn.mockRestore();
});

const block = (event: string, payload: unknown) => `event: ${event}\ndata: ${JSON.stringify(payload)}\n\n`;

/** An answer whose body arrives as these chunks, one per read. */
function answerWith(chunks: string[], init: ResponseInit = {}) {
  const encoder = new TextEncoder();
  fetchMock.mockImplementation(async () => {
    let next = 0;
    const body = new ReadableStream<Uint8Array>({
      pull(controller) {
        if (next < chunks.length) controller.enqueue(encoder.encode(chunks[next++]!));
        else controller.close();
      },
    });
    return new Response(body, { status: 200, headers: { 'content-type': 'text/event-stream' }, ...init });
  });
}

/** Every callback recorded in order, as [name, argument]. */
function recorder(overrides: ChatStreamCallbacks = {}) {
  const calls: [string, unknown][] = [];
  const names = [
    'onToken',
    'onStatus',
    'onRoute',
    'onSiloActivity',
    'onCorrectionProposal',
    'onDone',
    'onError',
  ];
  const callbacks = Object.fromEntries(
    names.map((name) => [
      name,
      (value: unknown) => {
        calls.push([name, value instanceof Error ? value.message : value]);
        (overrides as Record<string, ((v: unknown) => void) | undefined>)[name]?.(value);
      },
    ]),
  ) as ChatStreamCallbacks;
  return { calls, callbacks };
}

async function run(request: Partial<ChatStreamRequest> = {}, overrides: ChatStreamCallbacks = {}) {
  const { calls, callbacks } = recorder(overrides);
  await readChatStream({ query: 'q', ...request }, callbacks, new AbortController().signal);
  return calls;
}

const marks = () =>
  vi.mocked(perfMark).mock.calls.map(([name, , metadata, options]) => {
    expect(options).toEqual({ always: true });
    return [name, metadata] as const;
  });

const sentBody = () => JSON.parse(String(fetchMock.mock.calls[0]![1]!.body)) as Record<string, unknown>;

const ANSWER = {
  full_text: 'Answer [Doc #4 p. 1]',
  model: 'kestrel-fast',
  route: 'case_targeted',
  citations: [{ document_id: 4, page: 1 }],
  conversation_id: 'c-1',
  receipt: { case_id: 7 },
};

describe('streamChat request', () => {
  it.each([
    [
      'defaults',
      { query: 'Who owns the site?' },
      {
        query: 'Who owns the site?',
        scope: 'cross_portfolio',
        model: 'fast',
        response_mode: 'targeted',
        include_dravolt: false,
      },
    ],
    [
      'a case given as text, silos, a conversation and pinned documents',
      {
        query: 'q',
        scope: 'within_case',
        response_mode: 'full',
        armed_silos: ['docket'],
        case_id: '12',
        conversation_id: 'c-1',
        document_ids: [4, 9],
      },
      {
        query: 'q',
        scope: 'within_case',
        model: 'fast',
        response_mode: 'full',
        include_dravolt: false,
        armed_silos: ['docket'],
        case_id: 12,
        conversation_id: 'c-1',
        document_ids: [4, 9],
      },
    ],
    [
      'empty lists, no case and no conversation',
      { query: 'q', armed_silos: [], document_ids: [], case_id: 0, conversation_id: null },
      {
        query: 'q',
        scope: 'cross_portfolio',
        model: 'fast',
        response_mode: 'targeted',
        include_dravolt: false,
      },
    ],
  ])('sends %s in the fixed key order', async (_, request, body) => {
    answerWith([block('done', ANSWER)]);
    await run(request);
    const [url, init] = fetchMock.mock.calls[0]!;
    expect(url).toBe(`${API_BASE}/api/chat/stream`);
    expect(init).toMatchObject({ method: 'POST', headers: { 'Content-Type': 'application/json' } });
    expect(init).not.toHaveProperty('credentials');
    expect(Object.entries(sentBody())).toEqual(Object.entries(body));
  });
});

describe('streamChat reading', () => {
  it('turns a streamed answer into callbacks in stream order, reporting first status, first token and done', async () => {
    answerWith([
      block('status', { stage: 'assembling_context' }) +
        block('status', { stage: 'querying_model', context_tokens: 812 }),
      block('route', { route: 'case_targeted', provider: 'velbrook', model: 'kestrel-fast' }),
      block('silo_activity', { silo: 'docket', tool: 'lookup', status: 'running' }) +
        block('token', { text: 'Ans' }),
      block('token', { text: 'wer' }) + block('correction_proposal', { proposal_id: 'p1' }),
      block('done', { ...ANSWER, context_tokens: 0, route: undefined }),
    ]);
    const calls = await run({ case_id: 7, scope: 'within_case' });
    expect(calls.map(([name]) => name)).toEqual([
      'onStatus',
      'onStatus',
      'onRoute',
      'onSiloActivity',
      'onToken',
      'onToken',
      'onCorrectionProposal',
      'onDone',
    ]);
    expect(calls.filter(([n]) => n === 'onToken').map(([, t]) => t)).toEqual(['Ans', 'wer']);
    const base = { case_id: 7, scope: 'within_case', response_mode: 'targeted' };
    expect(marks()).toEqual([
      ['chat.stream.first_status', { ...base, stage: 'assembling_context' }],
      [
        'chat.stream.first_token',
        { ...base, route: 'case_targeted', provider: 'velbrook', context_tokens: 812 },
      ],
      [
        'chat.stream.done',
        { ...base, route: 'case_targeted', model: 'kestrel-fast', context_tokens: 812, citation_count: 1 },
      ],
    ]);
    expect(warn).not.toHaveBeenCalled();
  });

  it.each([
    ['CR LF', '\r\n'],
    ['CR', '\r'],
  ])('reads a stream whose lines end in %s like one in LF', async (_, end) => {
    answerWith([(block('token', { text: 'a' }) + block('done', ANSWER)).replaceAll('\n', end)]);
    expect((await run()).map(([name]) => name)).toEqual(['onToken', 'onDone']);
  });

  it('takes a final answer that the body ends without a blank line, so it is not reported interrupted', async () => {
    answerWith([block('token', { text: 'a' }), `event: done\ndata: ${JSON.stringify(ANSWER)}`]);
    expect((await run()).map(([name]) => name)).toEqual(['onToken', 'onDone']);
    expect(marks().map(([name]) => name)).not.toContain('chat.stream.error');
  });

  it.each([
    ['a token', block('token', { text: 'late' })],
    ['a second answer', block('done', ANSWER)],
    ['an error', block('error', { message: 'late' })],
  ])('ignores %s after the final answer', async (_, late) => {
    answerWith([block('done', ANSWER) + late, late]);
    expect((await run()).map(([name]) => name)).toEqual(['onDone']);
  });

  it('warns of data that is not JSON and reads on; unknown events pass without a word', async () => {
    answerWith([
      'event: token\ndata: {"text": broken\n\n',
      block('telemetry_hint', { x: 1 }),
      block('token', { text: 'ok' }),
      block('done', ANSWER),
    ]);
    expect((await run()).map(([name]) => name)).toEqual(['onToken', 'onDone']);
    expect(warn).toHaveBeenCalledTimes(1);
    expect(warn).toHaveBeenCalledWith('SSE parse error:', expect.any(SyntaxError));
  });
});

describe('streamChat failures', () => {
  const base = { case_id: null, scope: 'cross_portfolio', response_mode: 'targeted' };

  it.each([
    [
      'a refusal with a detail',
      [],
      { status: 403, body: { detail: 'Not available on your access' } },
      'Not available on your access',
      { status: 403 },
    ],
    [
      'a 500 whose body is not JSON',
      [],
      { status: 500, body: 'upstream exploded' },
      'Stream error: 500',
      { status: 500 },
    ],
    [
      'an error event',
      [block('route', { route: 'r', provider: 'p' }), block('error', { message: 'Model timed out' })],
      null,
      'Model timed out',
      { status: 'sse_error', route: 'r', provider: 'p', message: 'Model timed out' },
    ],
    [
      'a body ending after tokens',
      [block('token', { text: 'part' })],
      null,
      STREAM_INTERRUPTED_TEXT,
      { status: 'interrupted', route: null, provider: null, saw_token: true },
    ],
    [
      'a body ending before any token',
      [block('status', { stage: 'assembling_context' })],
      null,
      STREAM_EMPTY_TEXT,
      { status: 'interrupted', route: null, provider: null, saw_token: false },
    ],
  ])('%s ends in one error', async (_, chunks, refusal, message, metadata) => {
    if (refusal) {
      const text = typeof refusal.body === 'string' ? refusal.body : JSON.stringify(refusal.body);
      fetchMock.mockResolvedValue(new Response(text, { status: refusal.status }));
    } else answerWith(chunks);
    const errors: unknown[] = [];
    const calls = await run({}, { onError: (e) => errors.push(e) });
    expect(calls.filter(([name]) => name === 'onError')).toEqual([['onError', message]]);
    if (refusal) expect(errors[0]).toEqual(expect.objectContaining({ status: refusal.status }));
    expect(marks().filter(([name]) => name === 'chat.stream.error')).toEqual([
      ['chat.stream.error', { ...base, ...metadata }],
    ]);
    if (refusal) expect(errors[0]).toBeInstanceOf(ApiError);
  });

  it.each([
    ['the request', () => Promise.reject(new TypeError('Failed to fetch'))],
    [
      'the reading',
      async () =>
        new Response(
          new ReadableStream({
            start(controller) {
              controller.enqueue(new TextEncoder().encode(block('token', { text: 'a' })));
              controller.error(new TypeError('network error'));
            },
          }),
        ),
    ],
  ])('a network failure of %s reaches onError as itself', async (_, answer) => {
    fetchMock.mockImplementation(answer);
    const errors: unknown[] = [];
    await run({}, { onError: (e) => errors.push(e) });
    expect(errors).toEqual([expect.any(TypeError)]);
    expect(marks().at(-1)).toEqual([
      'chat.stream.error',
      { ...base, status: 'network_error', message: (errors[0] as Error).message },
    ]);
  });

  it.each([
    ['another conversation', { conversation_id: 'c-1' }, { ...ANSWER, conversation_id: 'c-2' }],
    ['another case', { case_id: 7 }, { ...ANSWER, receipt: { case_id: 8 } }],
  ])('refuses a final answer that names %s', async (_, request, answer) => {
    answerWith([block('token', { text: 'a' }) + block('done', answer) + block('token', { text: 'b' })]);
    const calls = await run(request);
    expect(calls).toEqual([
      ['onToken', 'a'],
      ['onError', ANSWER_MISMATCH_TEXT],
    ]);
    expect(marks().at(-1)?.[1]).toMatchObject({ status: 'answer_mismatch' });
  });

  it('accepts a new conversation, and an answer without a conversation or receipt case', async () => {
    for (const answer of [ANSWER, { full_text: 'x' }]) {
      answerWith([block('done', answer)]);
      expect((await run({ case_id: 7 })).map(([name]) => name)).toEqual(['onDone']);
    }
  });

  it('warns of a throwing callback and reads on; a throwing onDone ends the call through onError', async () => {
    const thrown = new Error('view failed');
    answerWith([block('token', { text: 'a' }) + block('token', { text: 'b' }) + block('done', ANSWER)]);
    const calls = await run(
      {},
      {
        onToken: (text) => {
          if (text === 'a') throw thrown;
        },
        onDone: () => {
          throw thrown;
        },
      },
    );
    expect(calls.map(([name]) => name)).toEqual(['onToken', 'onToken', 'onDone', 'onError']);
    expect(calls.at(-1)).toEqual(['onError', 'view failed']);
    expect(warn).toHaveBeenCalledWith('SSE parse error:', thrown);
  });
});

describe('streamChat abort', () => {
  it('returns its handle before anything is sent, and an abort while tokens arrive silences the call', async () => {
    answerWith([
      block('token', { text: 'a' }) + block('token', { text: 'b' }),
      block('token', { text: 'c' }),
      block('done', ANSWER),
    ]);
    const { calls, callbacks } = recorder({ onToken: () => handle.abort() });
    const handle = streamChat({ query: 'q' }, callbacks);
    expect(fetchMock).not.toHaveBeenCalled();
    await expect.poll(() => calls).toHaveLength(1);
    const signal = fetchMock.mock.calls[0]![1]!.signal!;
    expect(signal.aborted).toBe(true);
    expect(calls).toEqual([['onToken', 'a']]);
    expect(marks().map(([name]) => name)).toEqual(['chat.stream.first_token']);
  });

  it('aborts every stream still reading when the signed-in person is forgotten', async () => {
    fetchMock.mockImplementation(() => new Promise(() => undefined));
    const { calls, callbacks } = recorder();
    streamChat({ query: 'q' }, callbacks);
    await expect.poll(() => fetchMock).toHaveBeenCalled();
    forgetUser();
    expect(fetchMock.mock.calls[0]![1]!.signal!.aborted).toBe(true);
    expect(calls).toEqual([]);
  });
});

describe('fetchConversation', () => {
  it('reads a stored conversation, or fails with its status', async () => {
    fetchMock.mockResolvedValueOnce(Response.json({ messages: [{ role: 'user', content: 'q' }] }));
    await expect(fetchConversation('c-1')).resolves.toEqual({ messages: [{ role: 'user', content: 'q' }] });
    expect(fetchMock.mock.calls[0]![0]).toBe(`${API_BASE}/api/chat/conversations/c-1`);
    fetchMock.mockResolvedValueOnce(Response.json({ detail: 'gone' }, { status: 404 }));
    await expect(fetchConversation('c/../x')).rejects.toThrow('Conversation not found: 404');
    expect(fetchMock.mock.calls[1]![0]).toBe(`${API_BASE}/api/chat/conversations/c%2F..%2Fx`);
  });
});

describe('the directives query', () => {
  it('keeps what was shown through a good answer without a list: the last list, none after a failure', async () => {
    const client = new QueryClient();
    const read = () =>
      client.fetchQuery(chatQueries.directives(7, 'medical')).then(
        (list) => list.map((d) => d.title),
        () => 'failed',
      );
    const directive = { id: 1, title: 'Check the IME' };
    const answers = [
      [Response.json([directive]), ['Check the IME']],
      [Response.json({ directives: 'none' }), ['Check the IME']],
      [Response.json({ detail: 'down' }, { status: 500 }), 'failed'],
      [Response.json({ directives: 'none' }), []],
    ] as const;
    for (const [answer, shown] of answers) {
      fetchMock.mockResolvedValueOnce(answer);
      expect(await read()).toEqual(shown);
    }
    expect(fetchMock.mock.calls[0]![0]).toBe(`${API_BASE}/api/admin/orvane-directives/7`);
  });
});
