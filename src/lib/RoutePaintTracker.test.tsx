import { act, render } from '@testing-library/react';
import { createMemoryRouter, RouterProvider } from 'react-router';
import { RoutePaintTracker } from './RoutePaintTracker';

let frames: Map<number, FrameRequestCallback>;
let nextFrame: number;
let network: ReturnType<typeof vi.fn<typeof fetch>>;

/** Runs the frames requested so far; frames they request wait for the next call. */
function runFrame() {
  const due = [...frames];
  frames.clear();
  for (const [, callback] of due) callback(performance.now());
}

const reported = () =>
  network.mock.calls.map(([, init]) => {
    const { name, metadata } = JSON.parse(String(init?.body)).events[0];
    return { name, metadata };
  });

beforeEach(() => {
  frames = new Map();
  nextFrame = 1;
  vi.stubGlobal('requestAnimationFrame', (callback: FrameRequestCallback) => {
    frames.set(nextFrame, callback);
    return nextFrame++;
  });
  vi.stubGlobal('cancelAnimationFrame', (id: number) => frames.delete(id));
  network = vi.fn<typeof fetch>(async () => new Response(null, { status: 202 }));
  vi.stubGlobal('fetch', network);
});
afterEach(() => vi.unstubAllGlobals());

function mountAt(path: string) {
  const router = createMemoryRouter([{ path: '*', element: <RoutePaintTracker /> }], {
    initialEntries: [path],
  });
  const view = render(<RouterProvider router={router} />);
  return { router, ...view };
}

describe('RoutePaintTracker', () => {
  it('reports the first paint of a route after two frames, always', () => {
    mountAt('/cases?tab=x');
    runFrame();
    expect(network).not.toHaveBeenCalled();
    runFrame();
    expect(reported()).toEqual([
      { name: 'route.paint', metadata: { path: '/cases', has_search: true, navigation_type: 'POP' } },
    ]);
  });

  it('reports only the newest of two navigations made before the frames ran', async () => {
    const { router } = mountAt('/cases');
    runFrame();
    runFrame();
    network.mockClear();

    await act(() => router.navigate('/cases/12?tab=Docket'));
    runFrame();
    await act(() => router.navigate('/chat', { replace: true }));
    runFrame();
    runFrame();
    expect(reported()).toEqual([
      { name: 'route.paint', metadata: { path: '/chat', has_search: false, navigation_type: 'REPLACE' } },
    ]);
  });

  it('drops the pending report when it unmounts', () => {
    const { unmount } = mountAt('/cases');
    unmount();
    runFrame();
    runFrame();
    expect(network).not.toHaveBeenCalled();
  });
});
