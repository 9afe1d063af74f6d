import { QueryClient, QueryClientProvider, onlineManager } from '@tanstack/react-query';
import { renderHook, waitFor } from '@testing-library/react';
import type { ReactNode } from 'react';
import { API_BASE, ApiError } from '../../lib/api';
import { queryClient } from '../../lib/queryClient';
import { forgetPerUserState } from '../../app/UserScope';
import { deferred } from '../../test/deferred';
import { perfMark } from '../../lib/telemetry';
import { getCaseThread, markCaseThreadRead, postCaseMessage } from '../thread';
import {
  acquireDocketEntry,
  declineDocketCandidate,
  getCachedReconcileCount,
  getCaseDocket,
  getDocketReconcile,
  linkDocketEntry,
  refreshCaseDocket,
  unlinkDocketEntry,
} from '../docket';
import { getLaborLawAnalysis, getLaborLawSnapshots } from '../analysis';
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

function answer(status: number, body?: unknown): Response {
  const text = body === undefined ? '' : typeof body === 'string' ? body : JSON.stringify(body);
  return new Response(status === 204 ? null : text, { status });
}

function answerWith(status: number, body?: unknown) {
  fetchMock.mockImplementation(async () => answer(status, body));
}

/** The path and query of the n-th request, and its options. */
function sent(n = 0): { url: string; init: RequestInit } {
  const [input, init] = fetchMock.mock.calls[n]!;
  return { url: String(input).slice(API_BASE.length), init: init ?? {} };
}

function sentJson(n = 0): unknown {
  return JSON.parse(String(sent(n).init.body));
}

function marks(): { name: string; metadata: Record<string, unknown>; options: object }[] {
  return vi.mocked(perfMark).mock.calls.map(([name, , metadata, options]) => ({
    name,
    metadata: metadata ?? {},
    options: options ?? {},
  }));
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
  onlineManager.setOnline(true);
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

  it('reports a network failure with status "error"', async () => {
    fetchMock.mockRejectedValue(new TypeError('Failed to fetch'));
    await expect(fetchCases()).rejects.toThrow('Failed to fetch');
    expect(marks()[0]).toMatchObject({ metadata: { status: 'error' }, options: { thresholdMs: 0 } });
  });

  it('caches under the shared key and makes no request while disabled', async () => {
    const client = new QueryClient();
    answerWith(200, { cases: [{ id: 4 }] });
    const { result } = renderHook(() => useCases('acme'), { wrapper: wrapper(client) });
    await waitFor(() => expect(result.current.isSuccess).toBe(true));
    expect(
      client.getQueryData(['cases', { search: 'acme', county: undefined, caseStage: undefined, limit: 500 }]),
    ).toEqual([{ id: 4 }]);
    fetchMock.mockClear();
    renderHook(() => useCases('x', undefined, undefined, 500, false), { wrapper: wrapper(client) });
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

describe('thread and unread calls', () => {
  it('reads the thread with its limit and the browser credentials', async () => {
    answerWith(200, { case_id: 3, entries: [] });
    await getCaseThread(3);
    await getCaseThread('3', 1);
    expect(sent(0)).toEqual({ url: '/api/cases/3/messages?limit=200', init: { credentials: 'include' } });
    expect(sent(1).url).toBe('/api/cases/3/messages?limit=1');
  });

  it.each([
    ['a plain message', ['hi'], { body: 'hi', reply_to_message_id: null }],
    [
      'a reply with a client key',
      ['hi', 9, 'k-1'],
      { body: 'hi', reply_to_message_id: 9, client_key: 'k-1' },
    ],
    ['an empty reference list', ['hi', null, null, []], { body: 'hi', reply_to_message_id: null }],
    [
      'references',
      ['hi', null, undefined, [{ document_id: 4 }]],
      { body: 'hi', reply_to_message_id: null, document_references: [{ document_id: 4 }] },
    ],
  ] as const)('posts %s', async (_what, args, body) => {
    answerWith(201, { id: 1 });
    await postCaseMessage(5, ...(args as unknown as [string]));
    expect(sent().url).toBe('/api/cases/5/messages');
    expect(sent().init).toMatchObject({ method: 'POST', credentials: 'include' });
    expect(sentJson()).toEqual(body);
  });

  it.each([
    ['getCaseThread', () => getCaseThread(5), 'Thread error: 500'],
    ['postCaseMessage', () => postCaseMessage(5, 'x'), 'Post message error: 500'],
    ['markCaseThreadRead', () => markCaseThreadRead(5), 'Mark read error: 500'],
    ['fetchUnreadCounts', () => fetchUnreadCounts(), 'Unread counts error: 500'],
  ])('%s follows the usual convention', async (_name, call, text) => {
    answerWith(500, '<html>oops</html>');
    await expect(call()).rejects.toMatchObject({ message: text, status: 500 });
    answerWith(403, { detail: 'Not available on your access' });
    await expect(call()).rejects.toMatchObject({ message: 'Not available on your access', status: 403 });
  });
});

const caseCalls: [string, () => Promise<unknown>, string, string, string, boolean][] = [
  // name, call, method, path, error text, attaches status
  ['setCasePriority', () => setCasePriority(7, true), 'PATCH', '/api/cases/7', 'Case update error', false],
  [
    'getLaborLawAnalysis',
    () => getLaborLawAnalysis(7),
    'GET',
    '/api/cases/7/labor-law-analysis',
    'Labor Law analysis API error',
    false,
  ],
  ['getCaseDocket', () => getCaseDocket(7), 'GET', '/api/cases/7/docket', 'Case docket API error', false],
  [
    'refreshCaseDocket',
    () => refreshCaseDocket(7),
    'POST',
    '/api/cases/7/docket/refresh',
    'Case docket refresh error',
    false,
  ],
  [
    'acquireDocketEntry',
    () => acquireDocketEntry(7, 31),
    'POST',
    '/api/cases/7/docket/31/acquire',
    'Case docket acquisition error',
    false,
  ],
  [
    'getDocketReconcile',
    () => getDocketReconcile(7),
    'GET',
    '/api/cases/7/docket/reconcile',
    'Docket reconcile error',
    false,
  ],
  [
    'linkDocketEntry',
    () => linkDocketEntry(7, 31, 5),
    'POST',
    '/api/cases/7/docket/31/link',
    'Docket link error',
    false,
  ],
  [
    'declineDocketCandidate',
    () => declineDocketCandidate(7, 31, { document_id: 5 }),
    'POST',
    '/api/cases/7/docket/31/decline',
    'Docket decline error',
    false,
  ],
  [
    'unlinkDocketEntry',
    () => unlinkDocketEntry(7, 31),
    'POST',
    '/api/cases/7/docket/31/unlink',
    'Docket unlink error',
    false,
  ],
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
    'getLaborLawSnapshots',
    () => getLaborLawSnapshots(7),
    'GET',
    '/api/cases/7/labor-law-analysis/snapshots',
    'Snapshot read error',
    false,
  ],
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
  it.each(caseCalls)('%s sends %s %s', async (_name, call, method, path) => {
    answerWith(200, {});
    await call();
    expect(sent().url).toBe(path);
    expect((sent().init.method ?? 'GET').toUpperCase()).toBe(method);
    if (sent().init.body !== undefined)
      expect(sent().init.headers).toEqual({ 'Content-Type': 'application/json' });
  });

  it.each(caseCalls)(
    '%s raises the detail, else its own text',
    async (_name, call, _m, _p, text, withStatus) => {
      answerWith(500, 'not json');
      const plain = (await call().catch((e: unknown) => e)) as Error & { status?: number };
      expect(plain.message).toBe(`${text}: 500`);
      expect(plain.status).toBe(withStatus ? 500 : undefined);

      queryClient.clear();
      answerWith(409, { detail: [{ loc: ['value'], msg: 'bad date' }] });
      const detailed = (await call().catch((e: unknown) => e)) as Error & { status?: number };
      expect(detailed.message).toBe('[{"loc":["value"],"msg":"bad date"}]');
      expect(detailed.status).toBe(withStatus ? 409 : undefined);
    },
  );

  it.each([
    ['a path id with a slash', () => acquireDocketEntry(7, '31/../../x')],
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
      return answer(200, {});
    });
    controller.abort();
    await expect(getCasePulse(7, 10, controller.signal)).rejects.toMatchObject({ name: 'AbortError' });
    await expect(getLaborLawAnalysis(7, controller.signal)).rejects.toMatchObject({ name: 'AbortError' });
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

  it('sends a candidate link with every candidate field, null when absent', async () => {
    answerWith(200, { docket_entry_id: 32 });
    await linkDocketEntry(3, 31, 5, { candidate_key: 'k', docket_number: 12 });
    expect(sentJson()).toEqual({
      document_id: 5,
      candidate_key: 'k',
      docket_number: 12,
      source_case_number: null,
      docket_filed_date: null,
      docket_title: null,
      unicourt_document_id: null,
    });
    await linkDocketEntry(3, 31, 5);
    expect(sentJson(1)).toEqual({ document_id: 5 });
  });

  it('declines with the candidate’s document and the default reason', async () => {
    answerWith(200, {});
    await declineDocketCandidate(3, 31, { document_id: 5, candidate_key: 'k', docket_title: 'Answer' });
    expect(sentJson()).toEqual({
      document_id: 5,
      candidate_key: 'k',
      docket_number: null,
      source_case_number: null,
      docket_filed_date: null,
      docket_title: 'Answer',
      unicourt_document_id: null,
      reason: 'incorrect_match',
    });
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
    ['refreshCaseDocket', () => refreshCaseDocket(7), 'case.docket.refresh', { case_id: 7 }],
    [
      'acquireDocketEntry',
      () => acquireDocketEntry(7, 31),
      'case.docket.acquire',
      { case_id: 7, entry_id: 31 },
    ],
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

  it.each([
    [{ entries: [1, 2, 3] }, 200, 3, 700],
    [[1, 2], 200, 2, 700],
    [{ entries: 'x' }, 200, 0, 700],
    [{ detail: 'gone' }, 404, 0, 0],
  ])('the docket read of %j reports row_count %#', async (body, status, rowCount, threshold) => {
    answerWith(status, body);
    await getCaseDocket(7).catch(() => undefined);
    expect(marks()).toEqual([
      {
        name: 'case.docket',
        metadata: { case_id: 7, status, row_count: rowCount },
        options: { thresholdMs: threshold },
      },
    ]);
  });
});

describe('docket reconcile cache', () => {
  const reconcile = { candidates: [{ docket_entry_id: 1 }, { docket_entry_id: 2 }] };

  it.each([
    [59_000, 1],
    [60_000, 2],
  ])('two reads %i ms apart make %i request(s)', async (gap, requests) => {
    vi.useFakeTimers({ toFake: ['Date'] });
    answerWith(200, reconcile);
    await getDocketReconcile(4);
    vi.setSystemTime(Date.now() + gap);
    await expect(getDocketReconcile(4)).resolves.toEqual(reconcile);
    expect(fetchMock).toHaveBeenCalledTimes(requests);
  });

  it('asks again when forced, and keeps cases apart', async () => {
    answerWith(200, reconcile);
    await getDocketReconcile(4);
    await getDocketReconcile(4, true);
    await getDocketReconcile(5);
    expect(fetchMock).toHaveBeenCalledTimes(3);
  });

  it('asks when forced even while a read is on its way, and both get the forced answer', async () => {
    const slow = deferred<Response>();
    const fresh = { candidates: [{ docket_entry_id: 3 }] };
    fetchMock.mockReturnValueOnce(slow.promise).mockImplementationOnce(async () => answer(200, fresh));
    const plain = getDocketReconcile(4);
    const forced = getDocketReconcile(4, true);
    slow.resolve(answer(200, reconcile));
    await expect(forced).resolves.toEqual(fresh);
    await expect(plain).resolves.toEqual(fresh);
    expect(fetchMock).toHaveBeenCalledTimes(2);
    expect(getCachedReconcileCount(4)).toBe(1);
  });

  it('asks even while the browser counts itself offline', async () => {
    onlineManager.setOnline(false);
    answerWith(200, reconcile);
    await expect(getDocketReconcile(4)).resolves.toEqual(reconcile);
  });

  it('lets a read on its way land when a link is answered meanwhile', async () => {
    const slow = deferred<Response>();
    fetchMock.mockReturnValueOnce(slow.promise).mockImplementationOnce(async () => answer(200, {}));
    const reading = getDocketReconcile(4);
    await linkDocketEntry(4, 1, 9);
    slow.resolve(answer(200, reconcile));
    await expect(reading).resolves.toEqual(reconcile);
  });

  it('counts the cached candidates without a request', async () => {
    expect(getCachedReconcileCount(4)).toBeNull();
    answerWith(200, reconcile);
    await getDocketReconcile(4);
    expect(getCachedReconcileCount('4')).toBe(2);
    answerWith(200, { candidates: 'none' });
    await getDocketReconcile(6);
    expect(getCachedReconcileCount(6)).toBe(0);
  });

  it('is forgotten with the signed-in person', async () => {
    answerWith(200, reconcile);
    await getDocketReconcile(4);
    forgetPerUserState();
    expect(getCachedReconcileCount(4)).toBeNull();
  });

  it('stores nothing for a failed read', async () => {
    answerWith(500, {});
    await expect(getDocketReconcile(4)).rejects.toThrow('Docket reconcile error: 500');
    expect(getCachedReconcileCount(4)).toBeNull();
  });

  it.each([
    ['link', () => linkDocketEntry(4, 1, 9)],
    ['decline', () => declineDocketCandidate(4, 1, { document_id: 9 })],
    ['unlink', () => unlinkDocketEntry(4, 1)],
  ])('%s drops the entry once answered, even when it failed', async (_what, change) => {
    answerWith(200, reconcile);
    await getDocketReconcile(4);
    answerWith(409, { detail: 'Docket changed' });
    await expect(change()).rejects.toThrow('Docket changed');
    expect(getCachedReconcileCount(4)).toBeNull();
  });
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

describe('getLaborLawSnapshots', () => {
  it.each([
    [503, { detail: 'not provisioned' }, { available: false, snapshots: [] }],
    [200, [{ id: 1 }], { available: true, snapshots: [{ id: 1 }] }],
    [200, { snapshots: [{ id: 1 }] }, { available: true, snapshots: [] }],
  ])('answered %i with %j gives %j', async (status, body, result) => {
    answerWith(status, body);
    await expect(getLaborLawSnapshots(7)).resolves.toEqual(result);
  });

  it('raises other failures', async () => {
    answerWith(500, {});
    await expect(getLaborLawSnapshots(7)).rejects.toThrow('Snapshot read error: 500');
  });
});

describe('calls that take their arguments either way', () => {
  const conversation = 'c6d8a7c2-3f4e-4b5a-9c8d-1e2f3a4b5c6d';
  const message = 'a1b2c3d4-e5f6-4a7b-8c9d-0e1f2a3b4c5d';

  it.each([
    [
      'postCaseMessage',
      () => postCaseMessage(5, 'hi', null, 'k-1', [4]),
      () => postCaseMessage(5, { body: 'hi', clientKey: 'k-1', documentReferences: [4] }),
    ],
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
