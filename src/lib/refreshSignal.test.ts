// @vitest-environment jsdom
import { act, renderHook } from '@testing-library/react';
import { REFRESH_TIMEOUT_MS, useRefreshAck, withTimeout, type RefreshSignal } from './refreshSignal';

beforeEach(() => {
  vi.useFakeTimers();
});
afterEach(() => vi.useRealTimers());

interface Props {
  signal: RefreshSignal | null;
  ready: boolean;
}

function panel(refresh: (signal: AbortSignal) => Promise<boolean>, initial: Props, caseId: unknown = 7) {
  return renderHook(({ signal, ready }: Props) => useRefreshAck(signal, caseId, ready, refresh), {
    initialProps: initial,
  });
}

const signal = (tick: number, cursor = 'a', caseId = 7): RefreshSignal => ({ caseId, cursor, tick });
const settle = () => act(async () => {});

describe('once per signal', () => {
  it('asks again on the next tick after a failed refresh, and never again after a good one', async () => {
    const refresh = vi.fn().mockResolvedValueOnce(false).mockResolvedValue(true);
    const view = panel(refresh, { signal: signal(1), ready: true });
    await settle();
    view.rerender({ signal: signal(2), ready: true });
    await settle();
    view.rerender({ signal: signal(3), ready: true });
    await settle();
    expect(refresh).toHaveBeenCalledTimes(2);
    view.rerender({ signal: signal(4, 'b'), ready: true });
    await settle();
    expect(refresh).toHaveBeenCalledTimes(3);
  });

  it('abandons a refresh that hangs after 30 s, aborting it, and retries on the next tick', async () => {
    const signals: AbortSignal[] = [];
    const refresh = vi.fn((s: AbortSignal) => {
      signals.push(s);
      return new Promise<boolean>(() => {});
    });
    const view = panel(refresh, { signal: signal(1), ready: true });
    view.rerender({ signal: signal(2), ready: true });
    expect(refresh).toHaveBeenCalledTimes(1);
    await act(async () => vi.advanceTimersByTimeAsync(REFRESH_TIMEOUT_MS));
    expect(signals[0]!.aborted).toBe(true);
    view.rerender({ signal: signal(3), ready: true });
    expect(refresh).toHaveBeenCalledTimes(2);
  });

  it.each<[string, Props, unknown]>([
    ['of another case', { signal: signal(1, 'a', 8), ready: true }, 7],
    ['while the panel is not ready', { signal: signal(1), ready: false }, 7],
    ['for a case id that is no id', { signal: signal(1), ready: true }, '007'],
  ])('ignores a signal %s', async (_, props, caseId) => {
    const refresh = vi.fn().mockResolvedValue(true);
    panel(refresh, props, caseId);
    await settle();
    expect(refresh).not.toHaveBeenCalled();
  });

  it('does not refresh for a signal its first load already covered', async () => {
    const refresh = vi.fn().mockResolvedValue(true);
    const view = panel(refresh, { signal: signal(1), ready: false });
    const taken = view.result.current.beginAck();
    view.result.current.commitAck(taken);
    view.rerender({ signal: signal(2), ready: true });
    await settle();
    expect(taken).toBe('7:a');
    expect(refresh).not.toHaveBeenCalled();
  });
});

describe('withTimeout', () => {
  it('rejects with its message and aborts the work when time runs out', async () => {
    let seen: AbortSignal | undefined;
    const { promise } = withTimeout(
      (s) => {
        seen = s;
        return new Promise(() => {});
      },
      1000,
      'too slow',
    );
    const outcome = promise.catch((error: Error) => error.message);
    await vi.advanceTimersByTimeAsync(1000);
    await expect(outcome).resolves.toBe('too slow');
    expect(seen!.aborted).toBe(true);
    // A request cut by the abort fails with the same words.
    expect((seen!.reason as Error).message).toBe('too slow');
  });

  it('turns work that throws at once into a rejection', async () => {
    const { promise } = withTimeout(
      () => {
        throw new Error('at once');
      },
      1000,
      'too slow',
    );
    await expect(promise).rejects.toThrow('at once');
  });
});
