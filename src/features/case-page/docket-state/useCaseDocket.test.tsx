import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { act, renderHook } from '@testing-library/react';
import type { ReactNode } from 'react';
import { stubCaseRead } from '../../../test/caseReadStub';
import { deferred } from '../../../test/deferred';
import { acquireDocketEntry, refreshCaseDocket } from '../../docket';
import { ACCEPTED_MESSAGE, type DocketEntry } from '../../docket';
import { useCaseDocket } from './useCaseDocket';

vi.mock('../../docket/api', async (original) => ({
  ...(await original<typeof import('../../docket/api')>()),
  refreshCaseDocket: vi.fn(),
  acquireDocketEntry: vi.fn(),
}));

// The backend's docket answers, by case.
const read = vi.fn<(caseId: number) => Promise<unknown>>();
const refreshRequest = vi.mocked(refreshCaseDocket);
const acquire = vi.mocked(acquireDocketEntry);

const acquirable: DocketEntry = { id: 41, document_name: 'VERIFIED ANSWER', can_acquire: true };
const docketOf = (caseId: number, entries: Partial<DocketEntry>[] = [acquirable], extra = {}) => ({
  case_id: caseId,
  entries: entries.map((e) => ({ ...acquirable, ...e })),
  ...extra,
});

let client: QueryClient;
let caseRefetches: number[];

function page(caseId = 7) {
  const wrapper = ({ children }: { children: ReactNode }) => (
    <QueryClientProvider client={client}>{children}</QueryClientProvider>
  );
  return renderHook(({ id }: { id: number }) => useCaseDocket(id), { wrapper, initialProps: { id: caseId } });
}

const settle = () => act(async () => {});
const wait = (ms: number) => act(async () => vi.advanceTimersByTimeAsync(ms));

beforeEach(() => {
  vi.useFakeTimers();
  client = new QueryClient();
  caseRefetches = [];
  vi.spyOn(client, 'invalidateQueries').mockImplementation(async (filters) => {
    caseRefetches.push(Number((filters?.queryKey as string[])[1]));
  });
  read.mockReset().mockImplementation(async (id) => docketOf(id));
  stubCaseRead('/docket', (caseId) => read(caseId));
  refreshRequest.mockReset();
  acquire.mockReset();
});
afterEach(() => {
  vi.useRealTimers();
  vi.unstubAllGlobals();
  setVisibility('visible', false);
});

function setVisibility(state: DocumentVisibilityState, announce = true) {
  Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => state });
  if (announce) document.dispatchEvent(new Event('visibilitychange'));
}

describe('docket answers', () => {
  it('keeps the newest docket when an older answer arrives late', async () => {
    const first = deferred<unknown>();
    read.mockReturnValueOnce(first.promise as never);
    const { result } = page();
    expect(result.current.loading).toBe(true);
    // Coming back to the page reads the docket beside the first load.
    read.mockResolvedValueOnce(docketOf(7, [{ document_name: 'newer' }]));
    act(() => setVisibility('visible'));
    await settle();
    expect(result.current.docket?.entries[0]?.document_name).toBe('newer');
    first.resolve(docketOf(7, [{ document_name: 'older' }]));
    await settle();
    expect(result.current.docket?.entries[0]?.document_name).toBe('newer');
    expect(result.current.loading).toBe(false);
  });

  it('keeps a refresh queued when a read asked for before it answers late', async () => {
    const { result } = page();
    await settle();
    const before = deferred<unknown>();
    read.mockReturnValueOnce(before.promise as never);
    act(() => setVisibility('visible'));
    await settle();
    refreshRequest.mockResolvedValueOnce({});
    const reread = deferred<unknown>();
    read.mockReturnValueOnce(reread.promise as never);
    act(() => result.current.refresh());
    await settle();
    expect(result.current.docket?.refresh?.status).toBe('queued');
    before.resolve(docketOf(7, [acquirable], { refresh: { status: 'complete' } }));
    await settle();
    expect(result.current.docket?.refresh?.status).toBe('queued');
    reread.resolve(docketOf(7, [acquirable], { refresh: { status: 'refreshing' } }));
    await settle();
    expect(result.current.docket?.refresh?.status).toBe('refreshing');
    expect(result.current.refreshBusy).toBe(true);
    expect(result.current.loading).toBe(false);
  });

  it.each([
    ['another case', docketOf(8)],
    ['another case, by id text', docketOf(7, [], { case_id: '7' })],
  ])('drops a docket about %s', async (_, answer) => {
    read.mockResolvedValueOnce(answer);
    const { result } = page();
    await settle();
    expect(result.current.docket).toBeNull();
    expect(result.current.loading).toBe(false);
  });

  it('shows the first load’s failure and keeps the docket empty', async () => {
    read.mockRejectedValueOnce(new Error('Case docket API error: 500'));
    const { result } = page();
    await settle();
    expect(result.current).toMatchObject({
      docket: null,
      error: 'Case docket API error: 500',
      loading: false,
    });
  });
});

describe('refresh', () => {
  it('asks for a refresh, shows it queued and reads the docket again', async () => {
    const { result } = page();
    await settle();
    refreshRequest.mockResolvedValueOnce({
      refresh: { status: null, progress_message: 'Queued with UniCourt' },
    });
    const reread = deferred<unknown>();
    read.mockReturnValueOnce(reread.promise as never);
    act(() => result.current.refresh());
    await settle();
    expect(result.current.docket?.refresh).toEqual({
      status: 'queued',
      progress_message: 'Queued with UniCourt',
    });
    expect(result.current.refreshBusy).toBe(true);
    reread.resolve(docketOf(7, [acquirable], { refresh: { status: 'refreshing' } }));
    await settle();
    expect(result.current.docket?.refresh?.status).toBe('refreshing');
    expect(result.current.loading).toBe(false);
  });

  it('restarts the poller but sends no second request while a refresh is queued', async () => {
    read.mockResolvedValue(docketOf(7, [acquirable], { refresh: { status: 'queued' } }));
    const { result } = page();
    await settle();
    await wait(1000 + 4000);
    const reads = read.mock.calls.length;
    act(() => result.current.refresh());
    await wait(1000);
    expect(refreshRequest).not.toHaveBeenCalled();
    expect(read.mock.calls.length).toBe(reads + 1);
  });

  it('shows a failed refresh and keeps the docket', async () => {
    const { result } = page();
    await settle();
    refreshRequest.mockRejectedValueOnce(new Error('The case has no NYSCEF index number to mirror yet'));
    act(() => result.current.refresh());
    await settle();
    expect(result.current.refreshError).toBe('The case has no NYSCEF index number to mirror yet');
    expect(result.current.docket?.entries).toHaveLength(1);
  });
});

describe('acquisition', () => {
  it.each([
    ['an entry that cannot be acquired', { ...acquirable, can_acquire: false }],
    ['nothing', null],
  ])('asked for %s, waits for no confirmation', async (_, entry) => {
    const { result } = page();
    await settle();
    act(() => result.current.requestAcquisition(entry));
    expect(result.current.awaitingEntry).toBeNull();
  });

  it('takes no second request while one runs, and a failure says why', async () => {
    const answer = deferred<unknown>();
    acquire.mockReturnValueOnce(answer.promise as never);
    const { result } = page();
    await settle();
    act(() => result.current.requestAcquisition(acquirable));
    act(() => result.current.confirmAcquisition());
    expect(result.current.acquiringEntryId).toBe(41);
    expect(result.current.acquisitionNotice).toMatchObject({ status: 'working', mode: 'download' });
    act(() => result.current.requestAcquisition({ ...acquirable, id: 42 }));
    expect(result.current.awaitingEntry).toBeNull();
    answer.reject(new Error('UniCourt quota exhausted'));
    await settle();
    expect(result.current.acquiringEntryId).toBeNull();
    expect(result.current.acquisitionNotice).toMatchObject({
      status: 'error',
      message: 'UniCourt quota exhausted',
    });
    // A new request drops the error notice.
    act(() => result.current.requestAcquisition(acquirable));
    expect(result.current.acquisitionNotice).toBeNull();
    expect(result.current.awaitingEntry).toEqual(acquirable);
  });

  it('shows an entry already acquired as complete at once and refetches the case', async () => {
    acquire.mockResolvedValueOnce({
      acquisition: { status: 'already_acquired', queue_id: 'q', document_id: 812 },
    });
    const { result } = page();
    await settle();
    act(() => result.current.requestAcquisition(acquirable));
    act(() => result.current.confirmAcquisition());
    await settle();
    expect(result.current.acquisitionNotice).toMatchObject({ status: 'complete', documentId: 812 });
    expect(caseRefetches).toEqual([7]);
  });

  it('follows an accepted acquisition in fast mode until the entry is stored, refetching the case once', async () => {
    acquire.mockResolvedValueOnce({ acquisition: { status: 'queued', queue_id: 'q', document_id: null } });
    read.mockResolvedValue(
      docketOf(7, [{ queue_status: 'downloading', queue_progress: 'Downloading: 40%', can_acquire: false }]),
    );
    const { result } = page();
    await settle();
    act(() => result.current.requestAcquisition(acquirable));
    act(() => result.current.confirmAcquisition());
    await settle();
    expect(result.current.acquisitionNotice).toMatchObject({ status: 'working', message: ACCEPTED_MESSAGE });
    expect(caseRefetches).toEqual([]);

    // The page's own read after the request shows the docket; the poller moves the notice on.
    const reads = read.mock.calls.length;
    await wait(1000);
    expect(read.mock.calls.length).toBe(reads + 1);
    expect(result.current.acquisitionNotice?.message).toBe('Downloading: 40%');
    read.mockResolvedValue(
      docketOf(7, [{ queue_status: 'complete', acquisition_status: 'acquired', linked_document_id: 812 }]),
    );
    await wait(3500);
    expect(read.mock.calls.length).toBe(reads + 2);
    expect(result.current.acquisitionNotice).toMatchObject({
      status: 'complete',
      documentId: 812,
      message: null,
    });
    expect(caseRefetches).toEqual([7]);
    // Nothing runs in the background any more: polling stops.
    await wait(60_000);
    expect(read.mock.calls.length).toBe(reads + 2);
  });
});

describe('a change of case', () => {
  it('closes the confirmation, drops the notice, loads the new docket and ignores the old case’s answers', async () => {
    const answer = deferred<unknown>();
    acquire.mockReturnValueOnce(answer.promise as never);
    const { result, rerender } = page(7);
    await settle();
    act(() => result.current.requestAcquisition({ ...acquirable, id: 40 }));
    act(() => result.current.confirmAcquisition());
    act(() => result.current.requestAcquisition(acquirable));
    expect(result.current.acquisitionNotice?.status).toBe('working');

    rerender({ id: 8 });
    await settle();
    expect(result.current).toMatchObject({
      awaitingEntry: null,
      acquisitionNotice: null,
      acquiringEntryId: null,
    });
    expect(result.current.docket?.case_id).toBe(8);

    answer.resolve({ acquisition: { status: 'already_acquired', document_id: 812 } });
    await settle();
    expect(result.current.acquisitionNotice).toBeNull();
    // The new case takes a request of its own at once.
    act(() => result.current.requestAcquisition(acquirable));
    expect(result.current.awaitingEntry).toEqual(acquirable);
  });
});
