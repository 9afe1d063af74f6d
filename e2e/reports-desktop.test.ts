// The reports page's exports in the real desktop window: the clipboard on the shell's own
// origin, a CSV the shell saves in the downloads folder, and the window's print dialog.
import { execFile } from 'node:child_process';
import { existsSync, readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { promisify } from 'node:util';
import { resetBackend } from './support/backend';
import { desktopSessionForFile } from './support/desktopSession';
import type { DesktopWindow } from './support/desktopWindow';
import { PATIENCE_MS } from './support/patience';

const run = promisify(execFile);

// The downloads and documents folders of the session's home, which the test reads.
const desktop = desktopSessionForFile({
  homeFiles: {
    '.config/user-dirs.dirs': 'XDG_DOWNLOAD_DIR="$HOME/Downloads"\nXDG_DOCUMENTS_DIR="$HOME/Documents"\n',
  },
  homeFolders: ['Documents'],
});
let window: DesktopWindow;
let home: string;
beforeAll(() => {
  window = desktop.window;
  home = desktop.session.home;
});
beforeEach(() => resetBackend());

async function until<T>(what: string, probe: () => Promise<T | undefined> | T | undefined) {
  const deadline = Date.now() + PATIENCE_MS;
  for (;;) {
    const value = await probe();
    if (value !== undefined) return value;
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}`);
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}

const xdotool = async (...args: string[]) =>
  (
    await run('xdotool', args, { env: { ...process.env, ...desktop.session.display.env } }).catch(() => ({
      stdout: '',
    }))
  ).stdout.trim();

const press = (label: string) =>
  `[...document.querySelectorAll('button')].find((b) => b.textContent === ${JSON.stringify(label)}).click()`;
const rowsShown = `document.querySelectorAll('.report-print-area tbody tr[data-index]').length`;

async function runFirstReport() {
  await window.signInAs('u-cfo', '/reports');
  await window.waitFor(
    `[...document.querySelectorAll('button')].some((b) => b.textContent === 'Run report')`,
  );
  await window.evaluate(press('Run report'));
  await window.waitFor(`document.querySelector('.report-print-area table') !== null`);
  return window.evaluate<string>(
    `[...document.querySelectorAll('.report-print-area header span')].map((s) => s.textContent).find((t) => t.startsWith('run ')).slice(4)`,
  );
}

test('copies and downloads a run from the local origin', async () => {
  const runId = await runFirstReport();

  // Clipboard writes need a user's press, as in a browser.
  await window.evaluate(press('Copy'), undefined, { userGesture: true });
  await window.waitFor(`document.body.innerText.includes('Report copied')`);
  const copied = await window.evaluate<string>('navigator.clipboard.readText()', undefined, {
    userGesture: true,
  });
  const lines = copied.split('\n');
  expect(lines[0]!.split('\t')).toHaveLength(12);
  expect(lines).toHaveLength(73);

  await window.evaluate(press('CSV'));
  const name = `portfolio-exposure_${runId}.csv`;
  const file = join(home, 'Downloads', name);
  await until(name, () => (existsSync(file) && readFileSync(file).length > 0 ? true : undefined));
  const bytes = readFileSync(file);
  expect(bytes[0]).not.toBe(0xef);
  expect(bytes.toString('utf8').startsWith('Case,Index number,Venue,')).toBe(true);
  expect(readdirSync(join(home, 'Downloads'))).toEqual([name]);
});

test('prints every row of a run through the window’s print dialog', async () => {
  await runFirstReport();
  await expect.poll(() => window.evaluate<number>(rowsShown)).toBeLessThan(72);
  await window.evaluate(
    `(addEventListener('beforeprint', () => { window.rowsPrinted = ${rowsShown}; }), true)`,
  );
  // The dialog holds the page until it closes, so the press must not wait for an answer.
  await window.evaluate(`(setTimeout(() => ${press('Print')}), true)`);

  const output = join(home, 'Documents', 'output.pdf');
  await until('the printed file', async () => {
    if (existsSync(output)) return true;
    const dialog = (await xdotool('search', '--onlyvisible', '--name', '^Print$')).split('\n')[0];
    // Choose the file printer and print; the dialog may still be filling its list, so try again.
    if (dialog) await xdotool('windowactivate', '--sync', dialog, 'key', 'Down', 'Return');
    return undefined;
  });
  await until('the whole file', () =>
    readFileSync(output).toString('latin1').includes('%%EOF') ? true : undefined,
  );
  expect(readFileSync(output).subarray(0, 5).toString()).toBe('%PDF-');
  await expect.poll(() => window.evaluate<number>('window.rowsPrinted')).toBe(72);
  await window.waitFor(`${rowsShown} < 72`);
});
