import { QueryClient, QueryClientProvider, useQuery } from '@tanstack/react-query';
import { act, render, renderHook, screen } from '@testing-library/react';
import type { ReactNode } from 'react';
import type { CasePulse } from '../../cases';
import { stubPulse, type PulseAsk } from '../../../test/caseReadStub';
import { MatterPulseCard } from './MatterPulseCard';
import { nextSignal, useCaseChangePoller } from './useCaseChangePoller';
import { PULSE_POLL_MS } from './useMatterPulse';

// The pulse as the backend answers it, case by case.
const askPulse = vi.fn<PulseAsk>();
beforeEach(() => stubPulse(askPulse));
afterEach(() => vi.unstubAllGlobals());

describe('nextSignal', () => {
  const was = { caseId: 7, cursor: 'a' };
  it.each([
    ['the first pulse of a case', null, null, { caseId: 7, cursor: 'a' }, null],
    [
      'a first pulse after another case',
      { caseId: 8, cursor: 'x', tick: 4 },
      { caseId: 8, cursor: 'x' },
      was,
      null,
    ],
    ['an unchanged pulse with no signal', null, was, was, null],
    ['a changed pulse', null, was, { caseId: 7, cursor: 'b' }, { caseId: 7, cursor: 'b', tick: 1 }],
    [
      'an unchanged pulse after a signal',
      { caseId: 7, cursor: 'b', tick: 1 },
      { caseId: 7, cursor: 'b' },
      { caseId: 7, cursor: 'b' },
      { caseId: 7, cursor: 'b', tick: 2 },
    ],
    [
      'a second change',
      { caseId: 7, cursor: 'b', tick: 2 },
      { caseId: 7, cursor: 'b' },
      { caseId: 7, cursor: 'c' },
      { caseId: 7, cursor: 'c', tick: 3 },
    ],
  ])('after %s', (_, previous, earlier, now, expected) => {
    expect(nextSignal(previous, earlier, now)).toEqual(expected);
  });
});

function pulseWith(caseId: unknown, labels: string[]): CasePulse {
  return {
    case_id: caseId,
    recent_changes: labels.map((label) => ({ kind: 'document_added', at: '2026-11-01', label })),
  } as CasePulse;
}

let client: QueryClient;
let caseFetches: number;
let hidden: boolean;

function poller(caseId: number) {
  const wrapper = ({ children }: { children: ReactNode }) => (
    <QueryClientProvider client={client}>{children}</QueryClientProvider>
  );
  return renderHook(
    ({ id }: { id: number }) => {
      // The case page's own record query, which a signal refetches.
      useQuery({
        queryKey: ['case', String(id)],
        queryFn: async () => ({ id, fetch: ++caseFetches }),
      });
      return useCaseChangePoller(id);
    },
    { wrapper, initialProps: { id: caseId } },
  );
}

// The answers in hand reach the views: the cache tells them on a zero-delay timer, which a
// tick of 0 ms leaves waiting.
const settle = () => act(async () => vi.advanceTimersByTimeAsync(1));
const poll = async () => {
  await act(async () => vi.advanceTimersByTimeAsync(PULSE_POLL_MS));
  await settle();
};
const pulseCalls = () => askPulse.mock.calls.length;

beforeEach(() => {
  vi.useFakeTimers();
  client = new QueryClient();
  caseFetches = 0;
  hidden = false;
  vi.spyOn(document, 'visibilityState', 'get').mockImplementation(() => (hidden ? 'hidden' : 'visible'));
  askPulse.mockReset().mockImplementation(async (id) => pulseWith(id, ['Complaint.pdf']));
});
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe('useCaseChangePoller', () => {
  it('takes the first pulse as the baseline and refetches the case once per change', async () => {
    const view = poller(7);
    await settle();
    expect(view.result.current).toBeNull();
    expect(caseFetches).toBe(1);

    askPulse.mockImplementation(async (id) => pulseWith(id, ['Complaint.pdf', 'Answer.pdf']));
    await poll();
    expect(view.result.current).toMatchObject({ caseId: 7, tick: 1 });
    expect(caseFetches).toBe(2);

    await poll();
    expect(view.result.current).toMatchObject({ caseId: 7, tick: 2 });
    expect(caseFetches).toBe(2);
    expect(askPulse).toHaveBeenLastCalledWith(7, expect.objectContaining({ limit: 10 }));
  });

  it('refuses an answer naming another case, even the same number as text', async () => {
    const view = poller(7);
    await settle();
    askPulse.mockImplementation(async () => pulseWith('7', ['Complaint.pdf', 'Forged.pdf']));
    await poll();
    askPulse.mockImplementation(async () => pulseWith(8, ['Complaint.pdf', 'Forged.pdf']));
    await poll();
    expect(view.result.current).toBeNull();
    expect(caseFetches).toBe(1);
  });

  it('polls not at all while the window is hidden, and at once when it is shown again', async () => {
    poller(7);
    await settle();
    hidden = true;
    await poll();
    await poll();
    expect(pulseCalls()).toBe(1);
    hidden = false;
    await act(async () => document.dispatchEvent(new Event('visibilitychange', { bubbles: true })));
    expect(pulseCalls()).toBe(2);
  });

  it('drops a poll that takes longer than twice the interval, and the next one runs', async () => {
    poller(7);
    await settle();
    const aborted: boolean[] = [];
    askPulse.mockImplementation(
      (_id, options) =>
        new Promise((_, reject) => {
          const signal = (options as { signal: AbortSignal }).signal;
          signal.addEventListener('abort', () => {
            aborted.push(true);
            reject(new DOMException('aborted', 'AbortError'));
          });
        }),
    );
    await poll();
    await poll();
    expect(pulseCalls()).toBe(2);
    await poll();
    expect(aborted).toEqual([true]);
    await poll();
    expect(pulseCalls()).toBe(3);
  });

  it('takes a new baseline when the page moves to another case', async () => {
    const view = poller(7);
    await settle();
    view.rerender({ id: 8 });
    await settle();
    expect(askPulse).toHaveBeenLastCalledWith(8, expect.anything());
    expect(view.result.current).toBeNull();
    askPulse.mockImplementation(async (id) => pulseWith(id, ['Other.pdf']));
    await poll();
    expect(view.result.current).toMatchObject({ caseId: 8, tick: 1 });
  });

  it('shares its reads with the pulse card: one at opening, and a change it polled shows there', async () => {
    function Page() {
      const signal = useCaseChangePoller(7);
      return <MatterPulseCard caseId={7} refreshSignal={signal} />;
    }
    render(
      <QueryClientProvider client={client}>
        <Page />
      </QueryClientProvider>,
    );
    await settle();
    expect(screen.getByText('Complaint.pdf')).toBeInTheDocument();
    expect(pulseCalls()).toBe(1);

    askPulse.mockImplementation(async (id) => pulseWith(id, ['Complaint.pdf', 'Answer.pdf']));
    await poll();
    expect(screen.getByText('Answer.pdf')).toBeInTheDocument();
    // The card's refresh for the change is the poll that saw it.
    await settle();
    expect(pulseCalls()).toBe(2);
  });
});
