// Animation frames and the tasks posted after them, run by hand: a test says when the page draws
// a frame and when the event loop reaches the work that waits for that frame's paint.
import { act } from '@testing-library/react';

interface Port {
  onmessage: (() => void) | null;
  closed: boolean;
}

export interface PaintFrames {
  /** Frames requested and not yet run. */
  pending(): number;
  /** Runs the frames requested so far (frames they request wait for the next call). */
  runFrame(): Promise<void>;
  /** Delivers the messages posted so far on channels still open. */
  runTasksAfterPaint(): Promise<void>;
}

export function stubPaintFrames(): PaintFrames {
  const frames = new Map<number, FrameRequestCallback>();
  let nextFrame = 1;
  const posted: Port[] = [];
  class FakeChannel {
    port1: Port & { close(): void } = {
      onmessage: null,
      closed: false,
      close() {
        this.closed = true;
      },
    };
    port2 = { postMessage: () => posted.push(this.port1) };
  }
  vi.stubGlobal('requestAnimationFrame', (callback: FrameRequestCallback) => {
    frames.set(nextFrame, callback);
    return nextFrame++;
  });
  vi.stubGlobal('cancelAnimationFrame', (id: number) => frames.delete(id));
  vi.stubGlobal('MessageChannel', FakeChannel);
  return {
    pending: () => frames.size,
    runFrame: async () =>
      act(async () => {
        const due = [...frames.values()];
        frames.clear();
        for (const callback of due) callback(performance.now());
      }),
    runTasksAfterPaint: async () =>
      act(async () => {
        for (const port of posted.splice(0)) if (!port.closed) port.onmessage?.();
      }),
  };
}
