// @vitest-environment jsdom
import { MutationObserver, QueryObserver } from '@tanstack/react-query';
import { queryClient } from './queryClient';

beforeEach(() => {
  vi.useFakeTimers();
  queryClient.clear();
});
afterEach(() => vi.useRealTimers());

describe('queryClient defaults', () => {
  it('retries a failed query 3 times, waiting 1 s, 2 s and 4 s', async () => {
    const started = Date.now();
    const attempts: number[] = [];
    const observer = new QueryObserver(queryClient, {
      queryKey: ['failing'],
      queryFn: () => {
        attempts.push(Date.now() - started);
        throw new Error('down');
      },
    });
    const unsubscribe = observer.subscribe(() => {});
    await vi.advanceTimersByTimeAsync(60_000);
    expect(attempts).toEqual([0, 1000, 3000, 7000]);
    expect(observer.getCurrentResult().status).toBe('error');
    unsubscribe();
  });

  it('does not retry a mutation', async () => {
    const mutationFn = vi.fn().mockRejectedValue(new Error('refused'));
    const observer = new MutationObserver(queryClient, { mutationFn });
    await expect(observer.mutate(undefined)).rejects.toThrow('refused');
    await vi.advanceTimersByTimeAsync(60_000);
    expect(mutationFn).toHaveBeenCalledTimes(1);
  });

  it('treats data as stale at once and drops it 5 minutes after its last observer left', async () => {
    const observer = new QueryObserver(queryClient, { queryKey: ['fresh'], queryFn: () => 'data' });
    const unsubscribe = observer.subscribe(() => {});
    await vi.advanceTimersByTimeAsync(0);
    expect(observer.getCurrentResult().isStale).toBe(true);
    unsubscribe();
    await vi.advanceTimersByTimeAsync(299_000);
    expect(queryClient.getQueryState(['fresh'])).toBeDefined();
    await vi.advanceTimersByTimeAsync(2_000);
    expect(queryClient.getQueryState(['fresh'])).toBeUndefined();
  });
});
