// The reads of a folder ingest of 100 files of 5 MB in the desktop window (WebKitGTK under
// Xvfb): every file read in the page through `__DESKTOP__.fs.readFile`, one after another, as the
// ingest reads each file when its upload begins, with the gaps between animation frames
// meanwhile, against `cat` of the same files from the page cache. Needs `build/desktop` (make
// bench builds it).
import { spawnSync } from 'node:child_process';
import { randomBytes } from 'node:crypto';
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { DesktopWindow, desktopBuilt, VirtualDisplay } from '../e2e/support/desktopWindow';

const FILES = Number(process.env.INGEST_BENCH_FILES) || 100;
const SIZE = 5 * 1024 * 1024;
const ROUNDS = 3;

interface ReadFigures {
  ms: number;
  bytes: number;
  perRead: number[];
  frameGaps: number[];
}

// Runs in the page, so it must stand alone.
async function readInPage(paths: string[]): Promise<ReadFigures> {
  const desktop = (window as unknown as { __DESKTOP__: { fs: { readFile(p: string): Promise<Uint8Array> } } })
    .__DESKTOP__;
  const frameGaps: number[] = [];
  let reading = true;
  let previous = 0;
  const frame = (now: number) => {
    if (previous) frameGaps.push(now - previous);
    previous = now;
    if (reading) requestAnimationFrame(frame);
  };
  requestAnimationFrame(frame);
  await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
  const perRead: number[] = [];
  let bytes = 0;
  const start = performance.now();
  for (const path of paths) {
    const at = performance.now();
    bytes += (await desktop.fs.readFile(path)).length;
    perRead.push(performance.now() - at);
  }
  const ms = performance.now() - start;
  reading = false;
  return { ms, bytes, perRead, frameGaps };
}

const median = (values: number[]) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)]!;
const mbPerS = (bytes: number, ms: number) => bytes / 1024 / 1024 / (ms / 1000);
const gapsText = (gaps: number[]) => {
  const over = gaps.filter((g) => g > 50).length;
  return `median ${median(gaps).toFixed(1)} ms, max ${Math.max(...gaps).toFixed(1)} ms, ${over} of ${gaps.length} over 50 ms`;
};

function catMs(paths: string[]): number {
  const start = performance.now();
  const done = spawnSync('cat', paths, { stdio: ['ignore', 'ignore', 'inherit'] });
  if (done.status !== 0) throw new Error('cat failed');
  return performance.now() - start;
}

if (!desktopBuilt()) {
  console.log('desktop window: skipped, build/desktop is missing (make desktop)');
  process.exit(0);
}

const home = mkdtempSync(join(tmpdir(), 'velbrook-reads-bench-'));
const folder = join(home, 'Site photos');
mkdirSync(folder);
const paths = Array.from({ length: FILES }, (_, i) => {
  const path = join(folder, `Site photo ${String(i + 1).padStart(3, '0')}.jpg`);
  // A JPEG's first bytes, then noise, so that no two files are the same content.
  writeFileSync(path, Buffer.concat([Buffer.from([0xff, 0xd8, 0xff, 0xe0]), randomBytes(SIZE - 4)]));
  return path;
});
const total = FILES * SIZE;

const display = await VirtualDisplay.start();
try {
  const window = await DesktopWindow.launch(display, { env: { HOME: home } });
  try {
    // Runs a function of this file in the page, with the helper the bundler wraps named functions in.
    const inPage = <T>(fn: (arg: never) => unknown, arg: unknown, timeoutMs = 60_000) =>
      window.evaluate<T>(`(window.__name = (f) => f, (${fn.toString()})(${JSON.stringify(arg)}))`, timeoutMs);
    catMs(paths);
    const cat = Array.from({ length: ROUNDS }, () => catMs(paths));
    console.log(`${FILES} files of ${SIZE / 1024 / 1024} MB (${(total / 1024 / 1024).toFixed(0)} MB)`);
    console.log(
      `cat from the page cache: median ${mbPerS(total, median(cat)).toFixed(0)} MB/s (${cat.map((ms) => ms.toFixed(0)).join(', ')} ms)`,
    );

    console.log('page services (__DESKTOP__.fs.readFile, one after another):');
    for (let round = 1; round <= ROUNDS; round++) {
      const f = await inPage<ReadFigures>(readInPage, paths, 600_000);
      if (f.bytes !== total) throw new Error(`read ${f.bytes} bytes of ${total}`);
      console.log(
        `  round ${round}: ${mbPerS(f.bytes, f.ms).toFixed(0)} MB/s (${f.ms.toFixed(0)} ms; a read: median ${median(f.perRead).toFixed(1)} ms, max ${Math.max(...f.perRead).toFixed(1)} ms); frame gaps ${gapsText(f.frameGaps)}`,
      );
    }
  } finally {
    await window.close();
  }
} finally {
  await display.stop();
  rmSync(home, { recursive: true, force: true });
}
