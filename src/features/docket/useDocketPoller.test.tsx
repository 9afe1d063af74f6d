import { act, renderHook } from '@testing-library/react';
import { stubCaseRead } from '../../test/caseReadStub';
import { deferred } from '../../test/deferred';
import type { DocketAnswer } from './tickets';
import { useDocketPoller, type DocketPollerOptions } from './useDocketPoller';

// The backend's docket answers, by case.
const read = vi.fn<(caseId: number) => Promise<unknown>>();
let onData: ReturnType<typeof vi.fn<(answer: DocketAnswer) => void>>;

function poller(options: Partial<DocketPollerOptions> = {}) {
  return renderHook(
    (props: Partial<DocketPollerOptions>) =>
      useDocketPoller({ caseId: 7, active: true, fastMode: false, onData, ...props }),
    {
      initialProps: options,
    },
  );
}

const wait = (ms: number) => act(async () => vi.advanceTimersByTimeAsync(ms));
const polls = () => read.mock.calls.length;

/** Moves the clock on to just before `ms`, then to it, and tells whether a poll came exactly then. */
async function pollsAfter(ms: number): Promise<boolean> {
  const before = polls();
  await wait(ms - 1);
  if (polls() !== before) return false;
  await wait(1);
  return polls() === before + 1;
}

function setVisibility(state: DocumentVisibilityState, announce = true) {
  Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => state });
  if (announce) document.dispatchEvent(new Event('visibilitychange'));
}

beforeEach(() => {
  vi.useFakeTimers();
  read.mockReset().mockResolvedValue({ case_id: 7, entries: [] });
  stubCaseRead('/docket', (caseId) => read(caseId));
  onData = vi.fn();
});
afterEach(() => {
  vi.useRealTimers();
  vi.unstubAllGlobals();
  setVisibility('visible', false);
});

describe('docket poller', () => {
  it('polls a second after it starts, then every 5 s, handing each record on', async () => {
    const { result } = poller();
    expect(await pollsAfter(1000)).toBe(true);
    expect(await pollsAfter(5000)).toBe(true);
    expect(await pollsAfter(5000)).toBe(true);
    expect(read).toHaveBeenCalledWith(7);
    expect(onData).toHaveBeenCalledTimes(3);
    expect(onData.mock.lastCall![0]).toMatchObject({ caseId: 7, record: { case_id: 7 } });
    expect(result.current.pollHealth).toBe('ok');
  });

  it('backs off after failures, reconnects from the third, halts at the sixth and comes back to 5 s after a success', async () => {
    read.mockRejectedValue(new Error('down'));
    const { result } = poller();
    expect(await pollsAfter(1000)).toBe(true);
    const health: string[] = [result.current.pollHealth];
    for (const ms of [10_000, 15_000, 20_000, 25_000, 30_000]) {
      expect(await pollsAfter(ms)).toBe(true);
      health.push(result.current.pollHealth);
    }
    expect(health).toEqual(['ok', 'ok', 'reconnecting', 'reconnecting', 'reconnecting', 'halted']);
    await wait(120_000);
    expect(polls()).toBe(6);

    // Only a restart starts it again, from a clean count.
    read.mockResolvedValue({ case_id: 7, entries: [] });
    act(() => result.current.restart());
    expect(result.current.pollHealth).toBe('ok');
    expect(await pollsAfter(1000)).toBe(true);
    expect(await pollsAfter(5000)).toBe(true);
  });

  it('keeps its count while the options change, and a success resets it', async () => {
    read.mockRejectedValue(new Error('down'));
    const { result, rerender } = poller();
    await wait(1000 + 10_000 + 15_000);
    expect(polls()).toBe(3);
    expect(result.current.pollHealth).toBe('reconnecting');
    // Going inactive leaves the health as it was.
    rerender({ active: false });
    await wait(60_000);
    expect(polls()).toBe(3);
    expect(result.current.pollHealth).toBe('reconnecting');

    rerender({ active: true, fastMode: true });
    read.mockResolvedValueOnce({ case_id: 7, entries: [] });
    expect(await pollsAfter(1000)).toBe(true);
    expect(result.current.pollHealth).toBe('ok');
    expect(await pollsAfter(3500)).toBe(true);
    // Failure 1 in fast mode: 7 s.
    expect(await pollsAfter(7000)).toBe(true);
  });

  it('starts a new loop when fast mode turns on: 1 s, then every 3.5 s', async () => {
    const { rerender } = poller();
    await wait(1000 + 4000);
    expect(polls()).toBe(1);
    rerender({ fastMode: true });
    expect(await pollsAfter(1000)).toBe(true);
    expect(await pollsAfter(3500)).toBe(true);
  });

  it('drops the answer of a loop that ended, and asks only once at a time', async () => {
    const late = deferred<unknown>();
    read.mockReturnValueOnce(late.promise as never);
    const { rerender } = poller();
    await wait(1000);
    // No answer yet: no next poll either.
    await wait(30_000);
    expect(polls()).toBe(1);
    rerender({ caseId: 8 });
    late.resolve({ case_id: 7, entries: [] });
    await wait(0);
    expect(onData).not.toHaveBeenCalled();
    await wait(1000);
    expect(read).toHaveBeenLastCalledWith(8);
  });

  it('reads at once and restarts when the page is shown again, halted or inactive', async () => {
    read.mockRejectedValue(new Error('down'));
    const { result, rerender } = poller();
    await wait(1000 + 10_000 + 15_000 + 20_000 + 25_000 + 30_000);
    expect(result.current.pollHealth).toBe('halted');
    rerender({ active: false });

    read.mockResolvedValue({ case_id: 7, entries: [] });
    act(() => setVisibility('hidden'));
    expect(polls()).toBe(6);
    act(() => setVisibility('visible'));
    await wait(0);
    expect(polls()).toBe(7);
    expect(onData).toHaveBeenCalledTimes(1);
    expect(result.current.pollHealth).toBe('ok');
    // Inactive: the restart runs no loop.
    await wait(60_000);
    expect(polls()).toBe(7);
  });
});
