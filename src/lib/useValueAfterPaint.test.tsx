import { renderHook } from '@testing-library/react';
import { stubPaintFrames, type PaintFrames } from '../test/paintFrames';
import { useValueAfterPaint } from './useValueAfterPaint';

let paint: PaintFrames;
beforeEach(() => {
  paint = stubPaintFrames();
});
afterEach(() => vi.unstubAllGlobals());

const follow = (value: string) =>
  renderHook(({ value }) => useValueAfterPaint(value), { initialProps: { value } });

describe('useValueAfterPaint', () => {
  it('follows a change only once the frame showing it has been painted', async () => {
    const { result, rerender } = follow('or');
    expect(paint.pending()).toBe(0);
    rerender({ value: 'ort' });
    await paint.runFrame();
    expect(result.current).toBe('or');
    await paint.runTasksAfterPaint();
    expect(result.current).toBe('ort');
  });

  it('takes the changes of one frame together, the latest winning, and the next frame’s anew', async () => {
    const { result, rerender } = follow('');
    rerender({ value: 'o' });
    rerender({ value: 'or' });
    rerender({ value: 'o' });
    expect(paint.pending()).toBe(1);
    await paint.runFrame();
    await paint.runTasksAfterPaint();
    expect(result.current).toBe('o');
    rerender({ value: 'ort' });
    await paint.runFrame();
    await paint.runTasksAfterPaint();
    expect(result.current).toBe('ort');
  });

  it('lets a pending change go when it unmounts', async () => {
    const { rerender, unmount } = follow('a');
    rerender({ value: 'ab' });
    unmount();
    expect(paint.pending()).toBe(0);
  });
});
