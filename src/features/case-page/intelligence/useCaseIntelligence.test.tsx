import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { act, renderHook } from '@testing-library/react';
import type { ReactNode } from 'react';
import { showToast } from '../../../components/toast';
import { caseQueryOptions, type CaseRecord } from '../../cases';
import { getCasePipelineStatus, startCaseBrief, startCaseExtract } from '../../pipeline';
import { useCaseIntelligence } from './useCaseIntelligence';
import { UPDATE_POLL_MS } from './updateRun';

vi.mock('../../../components/toast', () => ({ showToast: vi.fn() }));
vi.mock('../../pipeline', async (original) => ({
  ...(await original<typeof import('../../pipeline')>()),
  getCasePipelineStatus: vi.fn(),
  startCaseExtract: vi.fn(),
  startCaseBrief: vi.fn(),
}));
vi.mock('../../cases', async (original) => ({
  ...(await original<typeof import('../../cases')>()),
  caseQueryOptions: vi.fn(),
}));

const status = vi.mocked(getCasePipelineStatus);
const extract = vi.mocked(startCaseExtract);
const brief = vi.mocked(startCaseBrief);
const toast = vi.mocked(showToast);
const fetchCase = vi.fn<() => Promise<CaseRecord>>();

let client: QueryClient;
let newSince: ReturnType<typeof vi.fn<() => void>>;

function page(caseId = 7) {
  const wrapper = ({ children }: { children: ReactNode }) => (
    <QueryClientProvider client={client}>{children}</QueryClientProvider>
  );
  return renderHook(() => useCaseIntelligence(caseId, newSince), { wrapper });
}

const poll = () => act(async () => vi.advanceTimersByTimeAsync(UPDATE_POLL_MS));
const settle = () => act(async () => {});
const briefed = (at: string): CaseRecord => ({ id: 7, case_briefing: { generated_at: at } });

beforeEach(() => {
  vi.useFakeTimers();
  client = new QueryClient();
  newSince = vi.fn<() => void>();
  toast.mockReset();
  status.mockReset();
  extract.mockReset();
  brief.mockReset();
  fetchCase.mockReset().mockResolvedValue({ id: 7 });
  vi.mocked(caseQueryOptions).mockImplementation(
    (id) => ({ queryKey: ['case', String(id)], queryFn: fetchCase }) as never,
  );
});
afterEach(() => vi.useRealTimers());

describe('intelligence update', () => {
  it('starts once for two quick clicks, shows progress and ends with the documents it processed', async () => {
    status.mockResolvedValueOnce({ extracted_docs: 10, total_docs: 12 });
    extract.mockResolvedValue({ status: 'started', workflow_id: 'wf-1', pending_docs: 2 });
    const view = page();
    act(() => {
      view.result.current.startIntelligenceUpdate();
      view.result.current.startIntelligenceUpdate();
    });
    await settle();
    expect(extract).toHaveBeenCalledTimes(1);
    expect(view.result.current).toMatchObject({
      extracting: true,
      extractStatus: 'processing:2',
      busy: true,
    });

    status.mockResolvedValue({
      extracted_docs: 11,
      extractable_docs: 12,
      pending_docs: 1,
      workflow_status: { status: 'running' },
    });
    await poll();
    expect(view.result.current.extractStatus).toBe('progress:11:12:1');
    expect(status).toHaveBeenLastCalledWith(7, 'wf-1');

    status.mockResolvedValue({
      extracted_docs: 12,
      extractable_docs: 12,
      workflow_status: { status: 'completed' },
    });
    await poll();
    expect(view.result.current).toMatchObject({ extracting: false, extractStatus: 'done:2', busy: false });
    expect(fetchCase).toHaveBeenCalledTimes(1);
    expect(newSince).toHaveBeenCalledTimes(1);

    act(() => view.result.current.dismissStatus());
    expect(view.result.current.extractStatus).toBeNull();
  });

  it('says the update did not start when the start fails', async () => {
    status.mockRejectedValue(new Error('Status error: 500'));
    extract.mockRejectedValue(new Error('Extract error: 502'));
    const view = page();
    act(() => view.result.current.startIntelligenceUpdate());
    await settle();
    expect(view.result.current).toMatchObject({ extracting: false, extractStatus: 'error' });
  });

  it('stops polling when the page goes', async () => {
    status.mockResolvedValue({ workflow_status: { status: 'running' } });
    extract.mockResolvedValue({ status: 'started', workflow_id: 'wf-1', pending_docs: 2 });
    const view = page();
    act(() => view.result.current.startIntelligenceUpdate());
    await settle();
    await poll();
    const calls = status.mock.calls.length;
    view.unmount();
    await poll();
    await poll();
    expect(status).toHaveBeenCalledTimes(calls);
  });
});

describe('briefing regeneration', () => {
  it('waits for a briefing newer than the one the case had, while neither start is possible', async () => {
    client.setQueryData(['case', '7'], briefed('2026-07-07T02:39:40Z'));
    brief.mockResolvedValue({ status: 'started', workflow_id: 'brief/7/1' });
    const view = page();
    act(() => view.result.current.regenerateBriefing());
    await settle();
    expect(view.result.current).toMatchObject({ regenerating: true, busy: true });
    act(() => view.result.current.startIntelligenceUpdate());
    expect(extract).not.toHaveBeenCalled();

    status.mockResolvedValue({ has_briefing: true, workflow_status: { status: 'running' } });
    await poll();
    expect(fetchCase).not.toHaveBeenCalled();
    // Done by the workflow's word, but the record still holds the old briefing: wait on.
    status.mockResolvedValue({ has_briefing: true, workflow_status: { status: 'completed' } });
    fetchCase.mockResolvedValueOnce(briefed('2026-07-07T02:39:40Z'));
    await poll();
    expect(view.result.current.regenerating).toBe(true);
    fetchCase.mockResolvedValueOnce(briefed('2026-12-16T09:00:00Z'));
    await poll();
    expect(view.result.current).toMatchObject({ regenerating: false, briefingOutcome: { kind: 'done' } });
    expect(newSince).toHaveBeenCalledTimes(1);
    expect(brief).toHaveBeenCalledTimes(1);
    expect(toast).not.toHaveBeenCalled();
  });

  it.each<[string, () => void, number, string]>([
    [
      'a failed workflow',
      () => status.mockResolvedValue({ has_briefing: true, workflow_status: { status: 'failed' } }),
      1,
      'failed',
    ],
    [
      'a start the backend refused',
      () => brief.mockRejectedValue(new Error('No documents with text to brief from yet')),
      0,
      'not_started',
    ],
    [
      'sixty polls without a new briefing',
      () => status.mockResolvedValue({ has_briefing: true, workflow_status: { status: 'running' } }),
      60,
      'timed_out',
    ],
  ])('says so after %s until dismissed', async (_, fail, polls, kind) => {
    brief.mockResolvedValue({ status: 'started', workflow_id: 'brief/7/1' });
    fail();
    const view = page();
    act(() => view.result.current.regenerateBriefing());
    await settle();
    for (let i = 0; i < polls; i++) await poll();
    expect(view.result.current).toMatchObject({ regenerating: false, briefingOutcome: { kind } });
    await poll();
    expect(status).toHaveBeenCalledTimes(polls);
    // The outcome stays on the page, not in a passing toast.
    expect(toast).not.toHaveBeenCalled();
    act(() => view.result.current.dismissBriefingOutcome());
    expect(view.result.current.briefingOutcome).toBeNull();
  });

  it('looks again for the briefing of an unconfirmed regeneration, once per request', async () => {
    client.setQueryData(['case', '7'], briefed('2026-07-07T02:39:40Z'));
    brief.mockResolvedValue({ status: 'started', workflow_id: 'brief/7/1' });
    status.mockResolvedValue({ has_briefing: true, workflow_status: { status: 'running' } });
    const view = page();
    act(() => view.result.current.regenerateBriefing());
    await settle();
    for (let i = 0; i < 60; i++) await poll();
    expect(view.result.current.briefingOutcome).toEqual({ kind: 'timed_out' });

    vi.setSystemTime(new Date('2026-12-16T15:04:00'));
    // Still running: one read, no refetch, and the notice says when it looked.
    act(() => view.result.current.checkBriefingAgain());
    expect(view.result.current.checkingBriefing).toBe(true);
    await settle();
    expect(status).toHaveBeenCalledTimes(61);
    expect(status).toHaveBeenLastCalledWith(7, 'brief/7/1');
    expect(fetchCase).not.toHaveBeenCalled();
    expect(view.result.current).toMatchObject({
      checkingBriefing: false,
      regenerating: false,
      briefingOutcome: { kind: 'timed_out', checkedAt: Date.parse('2026-12-16T15:04:00') },
    });
    await poll();
    expect(status).toHaveBeenCalledTimes(61);

    // Done by now, and the record holds the new briefing.
    status.mockResolvedValue({ has_briefing: true, workflow_status: { status: 'completed' } });
    fetchCase.mockResolvedValueOnce(briefed('2026-12-16T15:00:00Z'));
    act(() => view.result.current.checkBriefingAgain());
    await settle();
    expect(view.result.current.briefingOutcome).toEqual({ kind: 'done' });
    expect(newSince).toHaveBeenCalledTimes(1);
    expect(brief).toHaveBeenCalledTimes(1);
  });

  it('finds a failure when it looks again, and offers no second look at one', async () => {
    brief.mockResolvedValue({ status: 'started', workflow_id: 'brief/7/1' });
    status.mockResolvedValue({ has_briefing: true, workflow_status: { status: 'running' } });
    const view = page();
    act(() => view.result.current.regenerateBriefing());
    await settle();
    for (let i = 0; i < 60; i++) await poll();
    status.mockResolvedValue({ workflow_status: { status: 'terminated' } });
    act(() => view.result.current.checkBriefingAgain());
    await settle();
    expect(view.result.current.briefingOutcome).toEqual({ kind: 'failed', status: 'terminated' });
    act(() => view.result.current.checkBriefingAgain());
    await settle();
    expect(status).toHaveBeenCalledTimes(61);
  });
});
