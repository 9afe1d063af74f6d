import { act, screen } from '@testing-library/react';
import { perfMark, perfNow } from '../lib/telemetry';
import { THEME_STORAGE_KEY } from '../theme';
import type { Root } from 'react-dom/client';
import { boot as bootClient } from './boot';

vi.mock('../lib/telemetry', () => ({ perfNow: vi.fn(), perfMark: vi.fn() }));

let frames: FrameRequestCallback[] = [];
const runFrame = () => {
  const due = frames;
  frames = [];
  due.forEach((callback) => callback(0));
};

let container: HTMLElement;
let roots: Root[] = [];
// Unmounted after each test, so no render of one test runs on after its environment is gone.
const boot = (into: HTMLElement) => void roots.push(bootClient(into));
beforeEach(() => {
  frames = [];
  vi.stubGlobal('requestAnimationFrame', (callback: FrameRequestCallback) => frames.push(callback));
  vi.stubGlobal('fetch', vi.fn().mockResolvedValue(new Response('{}', { status: 401 })));
  localStorage.clear();
  document.documentElement.removeAttribute('data-theme');
  container = document.createElement('div');
  container.innerHTML = '<style></style><div class="boot-splash">loading</div>';
  document.body.append(container);
  vi.mocked(perfNow).mockReset().mockReturnValue(123.5);
  vi.mocked(perfMark).mockReset();
});
afterEach(() => {
  act(() => roots.forEach((root) => root.unmount()));
  roots = [];
  container.remove();
  vi.unstubAllGlobals();
});

describe('boot', () => {
  it('replaces the splash with the client and its toast host', async () => {
    await act(async () => boot(container));
    expect(container.querySelector('.boot-splash')).toBeNull();
    expect(screen.getByRole('region', { name: /notifications/i })).toBeInTheDocument();
  });

  it('applies and rewrites the stored theme before it takes the boot stamp', async () => {
    localStorage.setItem(THEME_STORAGE_KEY, 'sepia');
    vi.mocked(perfNow).mockImplementation(() => {
      expect(document.documentElement.dataset.theme).toBe('minimal');
      return 7;
    });
    await act(async () => boot(container));
    expect(perfNow).toHaveBeenCalledTimes(1);
    expect(localStorage.getItem(THEME_STORAGE_KEY)).toBe('minimal');
  });

  it('reports the shell paint once, two animation frames after the render', async () => {
    await act(async () => boot(container));
    runFrame();
    expect(perfMark).not.toHaveBeenCalled();
    runFrame();
    runFrame();
    expect(perfMark).toHaveBeenCalledTimes(1);
    expect(perfMark).toHaveBeenCalledWith('app.shell_paint', 123.5, {}, { always: true });
  });

  it('sends no paint report where the page offers no animation frames', async () => {
    vi.stubGlobal('requestAnimationFrame', undefined);
    await act(async () => boot(container));
    expect(perfMark).not.toHaveBeenCalled();
  });
});
