import { act, renderHook, waitFor } from '@testing-library/react';
import { deferred } from '../test/deferred';
import { QueryWrapper } from '../test/queryWrapper';
import { useExclusiveMutation } from './exclusiveMutation';

function useTwoWrites(write: (what: string) => Promise<string>) {
  const first = useExclusiveMutation({ mutationKey: ['shared', 'first'], mutationFn: write });
  const second = useExclusiveMutation({ mutationKey: ['shared', 'second'], mutationFn: write });
  const wider = useExclusiveMutation({ mutationKey: ['shared'], mutationFn: write });
  const apart = useExclusiveMutation({ mutationKey: ['apart'], mutationFn: write });
  return { first, second, wider, apart };
}

describe('a write that runs one at a time', () => {
  it('refuses a start while a write under its key runs, before the view has heard of it', async () => {
    const answer = deferred<string>();
    const write = vi.fn((_what: string) => answer.promise);
    const { result } = renderHook(() => useTwoWrites(write), { wrapper: QueryWrapper });
    let started: boolean[] = [];
    act(() => {
      const { first, second, wider, apart } = result.current;
      started = [first.start('a'), first.start('b'), second.start('c'), wider.start('d'), apart.start('e')];
    });
    expect(started).toEqual([true, false, true, false, true]);
    await act(async () => answer.resolve('done'));
    await waitFor(() => expect(result.current.first.isSuccess).toBe(true));
    await act(async () => void result.current.first.start('again'));
    expect(write.mock.calls.map(([what]) => what)).toEqual(['a', 'c', 'e', 'again']);
  });
});
