import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { renderHook, waitFor } from '@testing-library/react';
import type { ReactNode } from 'react';
import { API_BASE, ApiError } from '../../lib/api';
import { queryClient } from '../../lib/queryClient';
import { perfMark } from '../../lib/telemetry';
import { itSendsAndRaises, type CaseCall } from '../../test/caseCalls';
import { marks, textAnswer } from '../../test/fetchStub';
import {
  caseKeys,
  caseQueryOptions,
  correctCaseField,
  correctDocumentDate,
  createCaseNote,
  fetchCases,
  fetchUnreadCounts,
  getCasePulse,
  setCasePriority,
  useCase,
  useCases,
} from './api';

vi.mock('../../lib/telemetry', async (importOriginal) => ({
  ...(await importOriginal<typeof import('../../lib/telemetry')>()),
  perfNow: () => 0,
  perfMark: vi.fn(() => null),
}));

const fetchMock = vi.fn<typeof fetch>();

function answerWith(status: number, body?: unknown) {
  fetchMock.mockImplementation(async () => textAnswer(status, body));
}

/** The path and query of the n-th request, and its options. */
function sent(n = 0): { url: string; init: RequestInit } {
  const [input, init] = fetchMock.mock.calls[n]!;
  return { url: String(input).slice(API_BASE.length), init: init ?? {} };
}

function sentJson(n = 0): unknown {
  return JSON.parse(String(sent(n).init.body));
}

beforeEach(() => {
  fetchMock.mockReset();
  vi.mocked(perfMark).mockClear();
  vi.stubGlobal('fetch', fetchMock);
  queryClient.clear();
});
afterEach(() => {
  vi.unstubAllGlobals();
  vi.useRealTimers();
});

function wrapper(client: QueryClient) {
  return ({ children }: { children: ReactNode }) => (
    <QueryClientProvider client={client}>{children}</QueryClientProvider>
  );
}

describe('cases list', () => {
  it.each([
    [{ search: 'acme' }, '/api/cases?limit=500&search=acme'],
    [{}, '/api/cases?limit=500'],
    [
      { search: '', county: 'Kings', caseStage: 'in_suit', limit: 50 },
      '/api/cases?limit=50&county=Kings&case_stage=in_suit',
    ],
    [{ search: 'a&case_stage=settled #1' }, '/api/cases?limit=500&search=a%26case_stage%3Dsettled+%231'],
  ])('%j asks for %s', async (params, url) => {
    answerWith(200, []);
    await fetchCases(params);
    expect(sent().url).toBe(url);
  });

  it.each([
    ['a bare list', [{ id: 1 }, { id: 2 }], 2],
    ['an object with cases', { cases: [{ id: 1 }, { id: 2 }] }, 2],
    ['cases that is not a list', { cases: 'nope' }, 0],
    ['something else', 42, 0],
  ])('reads %s', async (_what, body, count) => {
    answerWith(200, body);
    await expect(fetchCases({ search: 'acme' })).resolves.toHaveLength(count);
    expect(marks()).toEqual([
      {
        name: 'cases.list',
        metadata: { status: 200, count, limit: 500, has_search: true, county: null, case_stage: null },
        options: { thresholdMs: 500 },
      },
    ]);
  });

  it('fails with its own text only, without detail or status, and always reports', async () => {
    answerWith(503, { detail: 'maintenance' });
    const error = await fetchCases().catch((e: unknown) => e);
    expect(error).toEqual(new Error('Cases API error: 503'));
    expect(error).not.toBeInstanceOf(ApiError);
    expect(marks()[0]).toMatchObject({ metadata: { status: 503, count: 0 }, options: { thresholdMs: 0 } });
  });

  it.each([
    ['an HTML page', '<!doctype html><title>Gateway</title>'],
    ['an empty body', ''],
    ['a body cut short', '{"cases":[{"id":1,"case_caption":"Acme'],
  ])('fails with its own text for %s in place of the list', async (_what, body) => {
    fetchMock.mockResolvedValue(new Response(body, { status: 200 }));
    const error = await fetchCases().catch((e: unknown) => e);
    expect(error).toEqual(new Error('Cases API error: 200'));
    expect(marks()[0]).toMatchObject({ metadata: { status: 200, count: 0 }, options: { thresholdMs: 0 } });
  });

  it('reports a network failure with status "error"', async () => {
    fetchMock.mockRejectedValue(new TypeError('Failed to fetch'));
    await expect(fetchCases()).rejects.toThrow('Failed to fetch');
    expect(marks()[0]).toMatchObject({ metadata: { status: 'error' }, options: { thresholdMs: 0 } });
  });

  it('caches under the shared key and makes no request while disabled', async () => {
    const client = new QueryClient();
    answerWith(200, { cases: [{ id: 4 }] });
    const { result } = renderHook(() => useCases({ search: 'acme' }), { wrapper: wrapper(client) });
    await waitFor(() => expect(result.current.isSuccess).toBe(true));
    expect(
      client.getQueryData(['cases', { search: 'acme', county: undefined, caseStage: undefined, limit: 500 }]),
    ).toEqual([{ id: 4 }]);
    fetchMock.mockClear();
    renderHook(() => useCases({ search: 'x', enabled: false }), { wrapper: wrapper(client) });
    expect(fetchMock).not.toHaveBeenCalled();
  });
});

describe('case record', () => {
  it('loads into ["case", id as text] and reports its document count', async () => {
    const client = new QueryClient();
    answerWith(200, { id: 12, documents: [{ id: 1 }, { id: 2 }] });
    const { result } = renderHook(() => useCase(12), { wrapper: wrapper(client) });
    await waitFor(() => expect(result.current.isSuccess).toBe(true));
    expect(sent().url).toBe('/api/cases/12');
    expect(client.getQueryData(caseKeys.detail('12'))).toEqual({ id: 12, documents: [{ id: 1 }, { id: 2 }] });
    expect(marks()[0]).toEqual({
      name: 'case.detail',
      metadata: { case_id: 12, status: 200, document_count: 2 },
      options: { thresholdMs: 500 },
    });
  });

  it.each([
    [404, 1],
    [403, 1],
    [500, 3],
  ])('answered %i is tried %i time(s) in all', async (status, attempts) => {
    const client = new QueryClient();
    answerWith(status, { detail: 'ignored' });
    const error = await client
      .fetchQuery({ ...caseQueryOptions(12), retryDelay: 0 })
      .catch((e: unknown) => e as ApiError);
    expect(fetchMock).toHaveBeenCalledTimes(attempts);
    expect(error).toBeInstanceOf(ApiError);
    expect(error).toMatchObject({ message: `Case API error: ${status}`, status });
  });

  it('makes no request without an id', () => {
    renderHook(() => useCase(undefined), { wrapper: wrapper(new QueryClient()) });
    renderHook(() => useCase(''), { wrapper: wrapper(new QueryClient()) });
    expect(fetchMock).not.toHaveBeenCalled();
  });

  it.each([['12/../../admin'], ['012'], ['1e3'], [0], [-4]])(
    'refuses the id %j like a missing case, without a request',
    async (id) => {
      const client = new QueryClient();
      const error = await client.fetchQuery(caseQueryOptions(id)).catch((e: unknown) => e);
      expect(error).toMatchObject({ status: 404 });
      expect(fetchMock).not.toHaveBeenCalled();
    },
  );
});

describe('unread counts', () => {
  it('follow the usual convention', async () => {
    answerWith(500, '<html>oops</html>');
    await expect(fetchUnreadCounts()).rejects.toMatchObject({
      message: 'Unread counts error: 500',
      status: 500,
    });
    answerWith(403, { detail: 'Not available on your access' });
    await expect(fetchUnreadCounts()).rejects.toMatchObject({
      message: 'Not available on your access',
      status: 403,
    });
  });
});

const caseCalls: CaseCall[] = [
  // name, call, method, path, error text, attaches status
  ['setCasePriority', () => setCasePriority(7, true), 'PATCH', '/api/cases/7', 'Case update error', false],
  [
    'correctDocumentDate',
    () => correctDocumentDate(7, 5, '2024-03-05'),
    'PATCH',
    '/api/cases/7/documents/5/date',
    'Document date update error',
    true,
  ],
  [
    'correctCaseField',
    () => correctCaseField(7, { field: 'assigned_judge', value: 'Hon. X' }),
    'PATCH',
    '/api/cases/7/fields',
    'Case field correction error',
    true,
  ],
  ['getCasePulse', () => getCasePulse(7), 'GET', '/api/cases/7/pulse?limit=10', 'Case pulse error', false],
  [
    'createCaseNote',
    () => createCaseNote(7, 'n', 'alert', 'Dana'),
    'POST',
    '/api/cases/7/notes',
    'Create note error',
    false,
  ],
];

describe('case calls', () => {
  itSendsAndRaises(caseCalls, () => queryClient.clear());

  it.each([
    ['a case id with a query', () => getCasePulse('7?limit=1000' as unknown as number)],
    ['a non-canonical document id', () => correctDocumentDate(7, '05', '2024-01-01')],
  ])('refuses %s without a request', async (_what, call) => {
    await expect(call()).rejects.toMatchObject({ status: 404 });
    expect(fetchMock).not.toHaveBeenCalled();
  });

  it('passes an abort unchanged', async () => {
    const controller = new AbortController();
    fetchMock.mockImplementation(async (_input, init) => {
      init?.signal?.throwIfAborted();
      return textAnswer(200, {});
    });
    controller.abort();
    await expect(getCasePulse(7, 10, controller.signal)).rejects.toMatchObject({ name: 'AbortError' });
  });
});

describe('case call bodies', () => {
  it.each([
    [
      { field: 'case_stage', value: 'in_suit' },
      { field: 'case_stage', value: 'in_suit' },
    ],
    [
      { field: 'trial_date', value: '2026-01-12', source_document_id: 44, source_note: 'Scheduling order' },
      { field: 'trial_date', value: '2026-01-12', source_document_id: 44, source_note: 'Scheduling order' },
    ],
    [
      { field: 'assigned_judge', value: null, source_document_id: null, source_note: '' },
      { field: 'assigned_judge', value: null },
    ],
  ])('correction %j sends %j', async (correction, body) => {
    answerWith(200, {});
    await correctCaseField(3, correction);
    expect(sentJson()).toEqual(body);
  });

  it('sends the priority as a boolean and reports it always', async () => {
    answerWith(200, {});
    await setCasePriority(3, 1 as unknown as boolean);
    expect(sentJson()).toEqual({ is_priority: true });
    expect(marks()).toEqual([
      {
        name: 'case.priority.update',
        metadata: { case_id: 3, is_priority: true, status: 200 },
        options: { always: true },
      },
    ]);
  });
});

describe('telemetry of the case calls', () => {
  it.each([
    [
      'correctDocumentDate',
      () => correctDocumentDate(7, 5, null),
      'case.document.date_correct',
      { case_id: 7, document_id: 5 },
    ],
    [
      'correctCaseField',
      () => correctCaseField(7, { field: 'case_stage', value: 'x' }),
      'case.field_correct',
      { case_id: 7, field: 'case_stage' },
    ],
  ])(
    '%s reports a failed write always, and nothing without an answer',
    async (_name, call, event, metadata) => {
      answerWith(500, {});
      await call().catch(() => undefined);
      expect(marks()).toEqual([
        { name: event, metadata: { ...metadata, status: 500 }, options: { always: true } },
      ]);
      vi.mocked(perfMark).mockClear();
      fetchMock.mockRejectedValue(new TypeError('Failed to fetch'));
      await expect(call()).rejects.toThrow('Failed to fetch');
      expect(perfMark).not.toHaveBeenCalled();
    },
  );
});

describe('createCaseNote', () => {
  it.each([
    ['conversation only', 'c6d8a7c2-3f4e-4b5a-9c8d-1e2f3a4b5c6d', null],
    ['message only', null, 'a1b2c3d4-e5f6-4a7b-8c9d-0e1f2a3b4c5d'],
  ])('refuses a promotion with the %s id before sending', async (_what, conversation, message) => {
    await expect(createCaseNote(7, 'text', null, 'Dana', conversation, message)).rejects.toThrow(
      'Promotion requires both source ids or neither',
    );
    expect(fetchMock).not.toHaveBeenCalled();
  });

  it.each([
    [200, true],
    [201, false],
  ])('answered %i reports replayed %s', async (status, replayed) => {
    answerWith(status, { id: 3, content: 'text' });
    await expect(createCaseNote(7, 'text', 'strategy', 'Dana', 'c-1', 'm-1')).resolves.toEqual({
      note: { id: 3, content: 'text' },
      replayed,
    });
    expect(sentJson()).toEqual({
      content: 'text',
      tag: 'strategy',
      author: 'Dana',
      source_conversation_id: 'c-1',
      source_message_id: 'm-1',
    });
    expect(sent().init.credentials).toBe('include');
  });

  it('sends an empty tag as null and no source ids for a plain note', async () => {
    answerWith(201, {});
    await createCaseNote(7, 'text', '', 'Dana');
    expect(sentJson()).toEqual({ content: 'text', tag: null, author: 'Dana' });
  });
});

describe('calls that take their arguments either way', () => {
  const conversation = 'c6d8a7c2-3f4e-4b5a-9c8d-1e2f3a4b5c6d';
  const message = 'a1b2c3d4-e5f6-4a7b-8c9d-0e1f2a3b4c5d';

  it.each([
    [
      'createCaseNote',
      () => createCaseNote(5, 'text', 'alert', 'Dana', conversation, message),
      () =>
        createCaseNote(5, {
          content: 'text',
          tag: 'alert',
          author: 'Dana',
          source_conversation_id: conversation,
          source_message_id: message,
        }),
    ],
    ['getCasePulse', () => getCasePulse(5, 3), () => getCasePulse(5, { limit: 3 })],
  ])('%s sends the same request in both forms', async (_name, positional, object) => {
    answerWith(201, {});
    await positional();
    await object();
    expect(sent(1)).toEqual(sent(0));
  });

  it('refuses a note object with one source id before sending', async () => {
    await expect(
      createCaseNote(5, { content: 'x', tag: null, author: 'A', source_message_id: message }),
    ).rejects.toThrow('Promotion requires both source ids or neither');
    expect(fetchMock).not.toHaveBeenCalled();
  });

  it('passes the pulse signal given in the options', async () => {
    const controller = new AbortController();
    answerWith(200, {});
    await getCasePulse(5, { signal: controller.signal });
    expect(sent().init.signal).toBe(controller.signal);
    expect(sent().url).toBe('/api/cases/5/pulse?limit=10');
  });
});
