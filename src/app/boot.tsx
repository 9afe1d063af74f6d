import { createRoot, type Root as ReactRoot } from 'react-dom/client';
import { perfMark, perfNow } from '../lib/telemetry';
import { initTheme } from '../theme';
import { Root } from './Root';
import { reloadWhenServiceWorkerReplaced } from './serviceWorkerTakeover';
import { warmStart } from './warmStart';

/** Mounts the client over the boot splash and reports when the shell has painted. */
export function boot(container: HTMLElement): ReactRoot {
  initTheme();
  const bootStamp = perfNow();
  warmStart(window.location.pathname);
  const root = createRoot(container);
  root.render(<Root />);
  // Two frames after the first render approximates the first paint of the mounted client.
  if (typeof requestAnimationFrame === 'function') {
    requestAnimationFrame(() =>
      requestAnimationFrame(() => {
        perfMark('app.shell_paint', bootStamp, {}, { always: true });
      }),
    );
  }
  reloadWhenServiceWorkerReplaced();
  return root;
}
