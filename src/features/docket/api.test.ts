import { onlineManager } from '@tanstack/react-query';
import { forgetPerUserState } from '../../app/UserScope';
import { queryClient } from '../../lib/queryClient';
import { perfMark } from '../../lib/telemetry';
import { itSendsAndRaises, type CaseCall } from '../../test/caseCalls';
import { deferred } from '../../test/deferred';
import { marks, stubFetch, textAnswer } from '../../test/fetchStub';
import {
  acquireDocketEntry,
  declineDocketCandidate,
  getCachedReconcileCount,
  getCaseDocket,
  getDocketReconcile,
  linkDocketEntry,
  refreshCaseDocket,
  unlinkDocketEntry,
} from './api';

vi.mock('../../lib/telemetry', async (importOriginal) => ({
  ...(await importOriginal<typeof import('../../lib/telemetry')>()),
  perfNow: () => 0,
  perfMark: vi.fn(() => null),
}));

let stub: ReturnType<typeof stubFetch>;
const answerWith = (status: number, body?: unknown) => {
  stub = stubFetch(async () => textAnswer(status, body));
};

beforeEach(() => {
  vi.mocked(perfMark).mockClear();
  queryClient.clear();
});
afterEach(() => {
  vi.unstubAllGlobals();
  vi.useRealTimers();
  onlineManager.setOnline(true);
});

const docketCalls: CaseCall[] = [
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
];

describe('docket calls', () => {
  itSendsAndRaises(docketCalls, () => queryClient.clear());

  it('refuses an entry id with a slash without a request', async () => {
    answerWith(200, {});
    await expect(acquireDocketEntry(7, '31/../../x')).rejects.toMatchObject({ status: 404 });
    expect(stub.mock).not.toHaveBeenCalled();
  });

  it('sends a candidate link with every candidate field, null when absent', async () => {
    answerWith(200, { docket_entry_id: 32 });
    await linkDocketEntry(3, 31, 5, { candidate_key: 'k', docket_number: 12 });
    expect(stub.sent().body).toEqual({
      document_id: 5,
      candidate_key: 'k',
      docket_number: 12,
      source_case_number: null,
      docket_filed_date: null,
      docket_title: null,
      unicourt_document_id: null,
    });
    await linkDocketEntry(3, 31, 5);
    expect(stub.sent(1).body).toEqual({ document_id: 5 });
  });

  it('declines with the candidate’s document and the default reason', async () => {
    answerWith(200, {});
    await declineDocketCandidate(3, 31, { document_id: 5, candidate_key: 'k', docket_title: 'Answer' });
    expect(stub.sent().body).toEqual({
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
});

describe('telemetry of the docket calls', () => {
  it.each([
    ['refreshCaseDocket', () => refreshCaseDocket(7), 'case.docket.refresh', { case_id: 7 }],
    [
      'acquireDocketEntry',
      () => acquireDocketEntry(7, 31),
      'case.docket.acquire',
      { case_id: 7, entry_id: 31 },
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
      stubFetch(() => Promise.reject(new TypeError('Failed to fetch')));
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
    expect(stub.mock).toHaveBeenCalledTimes(requests);
  });

  it('asks again when forced, and keeps cases apart', async () => {
    answerWith(200, reconcile);
    await getDocketReconcile(4);
    await getDocketReconcile(4, true);
    await getDocketReconcile(5);
    expect(stub.mock).toHaveBeenCalledTimes(3);
  });

  it('asks when forced even while a read is on its way, and both get the forced answer', async () => {
    const slow = deferred<Response>();
    const fresh = { candidates: [{ docket_entry_id: 3 }] };
    stub = stubFetch(async () => textAnswer(200, fresh));
    stub.mock.mockReturnValueOnce(slow.promise);
    const plain = getDocketReconcile(4);
    const forced = getDocketReconcile(4, true);
    slow.resolve(textAnswer(200, reconcile));
    await expect(forced).resolves.toEqual(fresh);
    await expect(plain).resolves.toEqual(fresh);
    expect(stub.mock).toHaveBeenCalledTimes(2);
    expect(getCachedReconcileCount(4)).toBe(1);
  });

  it('asks even while the browser counts itself offline', async () => {
    onlineManager.setOnline(false);
    answerWith(200, reconcile);
    await expect(getDocketReconcile(4)).resolves.toEqual(reconcile);
  });

  it('lets a read on its way land when a link is answered meanwhile', async () => {
    const slow = deferred<Response>();
    stub = stubFetch(async () => textAnswer(200, {}));
    stub.mock.mockReturnValueOnce(slow.promise);
    const reading = getDocketReconcile(4);
    await linkDocketEntry(4, 1, 9);
    slow.resolve(textAnswer(200, reconcile));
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
