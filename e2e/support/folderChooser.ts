// Picks a folder in the desktop window's native folder chooser (GTK's), as a user would from
// the keyboard: away from the recent files (where the location field names no folder) to the
// home folder, the location field opened with Ctrl+L, the folder's path typed, the completion
// the field offers for it taken back, Enter.
import { execFile } from 'node:child_process';
import { promisify } from 'node:util';
import type { VirtualDisplay } from './desktopWindow';
import { PATIENCE_MS } from './patience';

const run = promisify(execFile);

/** What xdotool last refused, for the message of a chooser that never closes. */
let lastRefusal = '';

async function xdotool(display: VirtualDisplay, ...args: string[]): Promise<string> {
  const done = await run('xdotool', args, { env: { ...process.env, ...display.env } }).catch(
    (error: { stderr?: string; message: string }) => {
      // A search that finds nothing is an answer, not a refusal.
      if (args[0] !== 'search') lastRefusal = `xdotool ${args[0]}: ${(error.stderr || error.message).trim()}`;
      return { stdout: '' };
    },
  );
  return done.stdout.trim();
}

async function until<T>(what: string, probe: () => Promise<T | undefined>): Promise<T> {
  const deadline = Date.now() + PATIENCE_MS;
  for (;;) {
    const value = await probe();
    if (value !== undefined) return value;
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}`);
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}

const chooserWindow = async (display: VirtualDisplay, title: string) =>
  (await xdotool(display, 'search', '--onlyvisible', '--name', `^${title}$`)).split('\n')[0] || undefined;

/** How long an attempt is given to close the chooser before the path is typed over again. */
const ATTEMPT_MS = 10_000;

/**
 * Waits for the chooser titled `title`, chooses `folder` in it and waits for it to close. The
 * field completes what is typed a moment later, and a completion that comes after it was taken
 * back would be chosen instead: then the chooser stays open, and the path is typed over again,
 * in the chooser found again and from its home folder again, whatever the last try left.
 */
export async function chooseFolder(display: VirtualDisplay, title: string, folder: string): Promise<void> {
  lastRefusal = '';
  let chooser = await until(`the chooser "${title}"`, () => chooserWindow(display, title));
  const deadline = Date.now() + PATIENCE_MS;
  for (;;) {
    await xdotool(display, 'windowactivate', '--sync', chooser, 'key', '--clearmodifiers', 'alt+Home');
    await xdotool(
      display,
      'windowactivate',
      '--sync',
      chooser,
      'key',
      '--clearmodifiers',
      'ctrl+l',
      'ctrl+a',
    );
    await xdotool(display, 'type', '--clearmodifiers', '--delay', '20', folder);
    await xdotool(display, 'key', '--clearmodifiers', 'Delete', 'Return');
    const attempt = Date.now() + ATTEMPT_MS;
    while (Date.now() < attempt) {
      if ((await chooserWindow(display, title)) === undefined) return;
      await new Promise((resolve) => setTimeout(resolve, 100));
    }
    const again = await chooserWindow(display, title);
    if (again === undefined) return;
    chooser = again;
    if (Date.now() > deadline) {
      // What stood on the display, for the next reader of a failure that never came back alone.
      const open = (await xdotool(display, 'search', '--onlyvisible', '--name', `^${title}$`)).split('\n');
      const focused = await xdotool(display, 'getwindowfocus', 'getwindowname');
      throw new Error(
        `the chooser "${title}" did not take ${folder}: ${open.filter(Boolean).length} such windows open, "${focused}" focused${lastRefusal && `; ${lastRefusal}`}`,
      );
    }
  }
}
