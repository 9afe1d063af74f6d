import {
  QueryClient,
  QueryClientProvider,
  focusManager,
  onlineManager,
  queryOptions,
} from '@tanstack/react-query';
import { act, renderHook } from '@testing-library/react';
import type { ReactNode } from 'react';
import { deferred } from '../test/deferred';
import { SECTION_READ, useSectionRead, useVisit } from './sectionRead';

const read = vi.fn<(key: string) => Promise<string>>();
let answers: Record<string, ReturnType<typeof deferred<string>>[]>;
let client: QueryClient;

const options = (key: string, visit: number, enabled: boolean) =>
  queryOptions({ queryKey: ['section', key, visit], queryFn: () => read(key), enabled, ...SECTION_READ });

interface Props {
  name?: string;
  enabled?: boolean;
}

function useSection({ name = 'x', enabled = true }: Props) {
  return useSectionRead(options(name, useVisit(), enabled));
}

function shown(props: Props = {}) {
  const wrapper = ({ children }: { children: ReactNode }) => (
    <QueryClientProvider client={client}>{children}</QueryClientProvider>
  );
  return renderHook((p: Props) => useSection(p), { wrapper, initialProps: props });
}

/** Does `step`; no timer runs, so what shows then shows at once. */
const after = (step: () => unknown) =>
  act(async () => {
    step();
  });

/** Settles the n-th request for `key` (0 is the first). */
const answer = (key: string, n: number, value: string) => after(() => answers[key]![n]!.resolve(value));
const fail = (key: string, n: number) => after(() => answers[key]![n]!.reject(new Error('down')));

beforeEach(() => {
  vi.useFakeTimers();
  client = new QueryClient();
  answers = {};
  read.mockReset().mockImplementation((key) => {
    const next = deferred<string>();
    (answers[key] ??= []).push(next);
    return next.promise;
  });
});
afterEach(() => {
  vi.useRealTimers();
  focusManager.setFocused(undefined);
  onlineManager.setOnline(true);
});

describe('a section read', () => {
  it('reads when shown, and a section shown again reads anew and shows nothing of before', async () => {
    const first = shown();
    expect(first.result.current).toMatchObject({ data: null, loading: true, error: null });
    await answer('x', 0, 'before');
    expect(first.result.current).toMatchObject({ data: 'before', loading: false });
    first.unmount();

    const again = shown();
    expect(again.result.current).toMatchObject({ data: null, loading: true });
    expect(read).toHaveBeenCalledTimes(2);
    await answer('x', 1, 'after');
    expect(again.result.current.data).toBe('after');
  });

  it('asks once for each of two sections shown at once', async () => {
    shown();
    shown();
    expect(read).toHaveBeenCalledTimes(2);
  });

  it('leaves the cache with its section', async () => {
    const section = shown();
    await answer('x', 0, 'data');
    section.unmount();
    await act(async () => vi.advanceTimersByTimeAsync(1));
    expect(client.getQueryCache().getAll()).toEqual([]);
  });

  it('keeps only the latest request’s answer, a first read overtaken by a reload too', async () => {
    const section = shown();
    await after(() => section.result.current.reload());
    expect(read).toHaveBeenCalledTimes(2);
    await answer('x', 1, 'newer');
    await answer('x', 0, 'older');
    expect(section.result.current.data).toBe('newer');

    await after(() => section.result.current.reload());
    await after(() => section.result.current.reload());
    await answer('x', 3, 'latest');
    await answer('x', 2, 'stale');
    expect(section.result.current).toMatchObject({ data: 'latest', loading: false, error: null });
  });

  it('keeps the data through a reload and after its failure, and clears the failure on the next read', async () => {
    const section = shown();
    await answer('x', 0, 'shown');
    await after(() => section.result.current.reload());
    expect(section.result.current).toMatchObject({ data: 'shown', loading: true, error: null });
    await fail('x', 1);
    expect(section.result.current).toMatchObject({ data: 'shown', loading: false, error: 'down' });
    await after(() => section.result.current.reload());
    expect(section.result.current).toMatchObject({ data: 'shown', loading: true, error: null });
  });

  it('shows a failed first read without data', async () => {
    const section = shown();
    await fail('x', 0);
    expect(section.result.current).toMatchObject({ data: null, loading: false, error: 'down' });
  });

  it('takes local changes between reads; an update giving null changes nothing', async () => {
    const section = shown();
    await after(() => section.result.current.setData((data) => (data ? `${data}!` : data)));
    expect(section.result.current.data).toBeNull();
    await answer('x', 0, 'list');
    await after(() => section.result.current.setData((data) => `${data} merged`));
    expect(section.result.current.data).toBe('list merged');
    await after(() => section.result.current.setData(() => null));
    expect(section.result.current.data).toBe('list merged');
    expect(read).toHaveBeenCalledTimes(1);
  });

  it('drops the previous key’s data at once when the key changes; coming back reads anew', async () => {
    const section = shown({ name: 'a' });
    await answer('a', 0, 'of a');
    section.rerender({ name: 'b' });
    expect(section.result.current).toMatchObject({ data: null, loading: true });
    section.rerender({ name: 'a' });
    expect(section.result.current).toMatchObject({ data: null, loading: true });
    await answer('b', 0, 'late b');
    expect(section.result.current.data).toBeNull();
    await answer('a', 1, 'a again');
    expect(section.result.current.data).toBe('a again');
    expect(read.mock.calls).toEqual([['a'], ['b'], ['a']]);
  });

  it('reads nothing while disabled, not on a reload either', async () => {
    const section = shown({ enabled: false });
    expect(section.result.current).toMatchObject({ data: null, loading: false, error: null });
    await after(() => section.result.current.reload());
    expect(read).not.toHaveBeenCalled();
  });

  it('asks while the browser counts itself offline, and not again when it is back online', async () => {
    onlineManager.setOnline(false);
    const section = shown();
    expect(read).toHaveBeenCalledTimes(1);
    await fail('x', 0);
    expect(section.result.current.error).toBe('down');
    act(() => onlineManager.setOnline(true));
    await act(async () => vi.advanceTimersByTimeAsync(60_000));
    expect(read).toHaveBeenCalledTimes(1);
  });

  it('neither retries a failure nor reads again when the window is back in focus', async () => {
    const section = shown();
    await fail('x', 0);
    await act(async () => vi.advanceTimersByTimeAsync(60_000));
    act(() => {
      focusManager.setFocused(false);
      focusManager.setFocused(true);
    });
    await act(async () => vi.advanceTimersByTimeAsync(60_000));
    expect(read).toHaveBeenCalledTimes(1);
    expect(section.result.current.error).toBe('down');
  });
});
