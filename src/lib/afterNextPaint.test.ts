import { stubPaintFrames, type PaintFrames } from '../test/paintFrames';
import { afterNextPaint } from './afterNextPaint';

let paint: PaintFrames;
beforeEach(() => {
  paint = stubPaintFrames();
});
afterEach(() => vi.unstubAllGlobals());

describe('afterNextPaint', () => {
  it('runs the work in a task after the next frame, not inside it', async () => {
    const work = vi.fn();
    afterNextPaint(work);
    await paint.runFrame();
    expect(work).not.toHaveBeenCalled();
    await paint.runTasksAfterPaint();
    expect(work).toHaveBeenCalledTimes(1);
  });

  it.each([
    ['before the frame', async () => {}],
    ['after the frame, before its task', () => paint.runFrame()],
  ])('never runs work cancelled %s', async (_, reached) => {
    const work = vi.fn();
    const cancel = afterNextPaint(work);
    await reached();
    cancel();
    await paint.runFrame();
    await paint.runTasksAfterPaint();
    expect(work).not.toHaveBeenCalled();
  });
});
