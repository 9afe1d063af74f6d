// Reads of large files into the page, and a folder ingest of 100 files of 5 MB, in the desktop
// window (WebKitGTK under Xvfb):
// 1. every file read by a plain page script around `await __DESKTOP__.fs.readFile(path)`, one
//    after another, as the ingest reads each file when its upload begins, with the gaps between
//    animation frames meanwhile; beside it, on the same display in alternating rounds, Chromium
//    in app mode reading the same files the way a browser page can, `await file.arrayBuffer()` of
//    a file input's files; and `cat` of the files from the page cache;
// 2. one file at the upload limit (100 MiB) read the same ways;
// 3. the whole ingest through the upload panel (the folder picked in the native chooser, each
//    file read, uploaded and its trace read once), against `curl` uploading the same files one
//    after another to the same local backend.
// Both engines read on the signed-in cases page. Needs `dist/` and `build/desktop` (make bench
// builds them); it starts the local backend on the e2e ports, so run it on a network of its own
// (`scripts/own-network.sh npx tsx bench/folder-reads.bench.ts`).
import { execFile, spawnSync } from 'node:child_process';
import { randomBytes } from 'node:crypto';
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { promisify } from 'node:util';
import setup from '../e2e/support/global-setup';
import { DesktopWindow, desktopBuilt, VirtualDisplay } from '../e2e/support/desktopWindow';
import { addFault, resetBackend, type Fault } from '../e2e/support/backend';
import { chooseFolder } from '../e2e/support/folderChooser';
import { BACKEND } from '../e2e/support/ports';
import { loginAnswer } from '../e2e/support/session';
import {
  alternate,
  benchEngines,
  benchRounds,
  loadText,
  median,
  OPENERS,
  type Engine,
  type EngineSession,
} from './support/sideBySide';

const FILES = Number(process.env.INGEST_BENCH_FILES) || 100;
const SIZE = 5 * 1024 * 1024;
const LIMIT_SIZE = 100 * 1024 * 1024;
const ROUNDS = benchRounds(3);
const CASE_ID = 12;
// Which of the three parts run (INGEST_BENCH_PARTS=ingest, say).
const PARTS = new Set((process.env.INGEST_BENCH_PARTS ?? 'reads,limit,ingest').split(','));

interface ReadFigures {
  ms: number;
  bytes: number;
  perRead: number[];
  frameGaps: number[];
}

// Runs in the page, so it must stand alone: each file read one after another, by the desktop
// window's page service (`paths`) or, in a browser, from the files of the file input `input`.
async function readInPage({
  paths,
  input,
  times,
}: {
  paths: string[];
  input: string | null;
  times: number;
}): Promise<ReadFigures> {
  type Desktop = { fs: { readFile(p: string): Promise<Uint8Array> } };
  const desktop = (window as unknown as { __DESKTOP__?: Desktop }).__DESKTOP__;
  const files = input ? Array.from(document.querySelector<HTMLInputElement>(input)!.files ?? []) : [];
  const once: (() => Promise<Uint8Array>)[] = input
    ? files.map((file) => async () => new Uint8Array(await file.arrayBuffer()))
    : paths.map((path) => () => desktop!.fs.readFile(path));
  const reads = Array.from({ length: times }, () => once).flat();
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
  for (const read of reads) {
    const at = performance.now();
    bytes += (await read()).length;
    perRead.push(performance.now() - at);
  }
  const ms = performance.now() - start;
  reading = false;
  // The frame that follows the last read counts too.
  await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
  return { ms, bytes, perRead, frameGaps };
}

interface IngestFigures {
  start: number;
  end: number;
  frameGaps: number[];
  /** How long the page's script thread was held at a time: the gaps of a message loop over 20 ms. */
  held: number[];
}

interface IngestSplit {
  uploads: number;
  traces: number;
  between: number;
}

// Runs in the page: of the ingest's time, how much the uploads and the trace reads took (from
// their requests' timings), and the rest (reading each file, making its form, drawing).
function splitIngest(span: { start: number; end: number }): IngestSplit {
  const entries = (performance.getEntriesByType('resource') as PerformanceResourceTiming[]).filter(
    (e) => e.startTime >= span.start && e.responseEnd <= span.end,
  );
  const sum = (test: (path: string) => boolean) =>
    entries
      .filter((e) => test(new URL(e.name).pathname))
      .reduce((ms, e) => ms + (e.responseEnd - e.startTime), 0);
  const uploads = sum((path) => path === '/api/pipeline/upload');
  const traces = sum((path) => path.startsWith('/api/pipeline/trace/'));
  return { uploads, traces, between: span.end - span.start - uploads - traces };
}

// Runs in the page: from the moment the panel reads the picked folder to its summary, with the
// frame gaps meanwhile.
function watchIngest(files: number): boolean {
  const figures: IngestFigures = { start: 0, end: 0, frameGaps: [], held: [] };
  Object.assign(window, { __ingest: figures });
  const panel = document.querySelector('section[aria-label="Upload documents"]')!;
  let previous = 0;
  const frame = (now: number) => {
    if (previous) figures.frameGaps.push(now - previous);
    previous = now;
    if (!figures.end) requestAnimationFrame(frame);
  };
  const channel = new MessageChannel();
  let sent = 0;
  channel.port1.onmessage = () => {
    const now = performance.now();
    if (now - sent > 20) figures.held.push(now - sent);
    sent = now;
    if (!figures.end) channel.port2.postMessage(null);
  };
  new MutationObserver(() => {
    const text = panel.textContent ?? '';
    if (!figures.start && text.includes('Reading folder…')) {
      figures.start = performance.now();
      requestAnimationFrame(frame);
      sent = figures.start;
      channel.port2.postMessage(null);
    }
    if (figures.start && !figures.end && text.includes(`${files} documents uploaded`))
      figures.end = performance.now();
  }).observe(panel, { subtree: true, childList: true, characterData: true });
  return true;
}

const mbPerS = (bytes: number, ms: number) => bytes / 1024 / 1024 / (ms / 1000);
const gapsText = (gaps: number[]) => {
  const over = gaps.filter((g) => g > 50).length;
  return `median ${median(gaps).toFixed(1)} ms, max ${Math.max(...gaps).toFixed(1)} ms, ${over} of ${gaps.length} over 50 ms`;
};
const load = () =>
  spawnSync('uptime', { encoding: 'utf8' })
    .stdout.trim()
    .replace(/^.*load/, 'load');

function catMs(paths: string[]): number {
  const start = performance.now();
  const done = spawnSync('cat', paths, { stdio: ['ignore', 'ignore', 'inherit'] });
  if (done.status !== 0) throw new Error('cat failed');
  return performance.now() - start;
}

const INPUT = 'input#bench-files';

/** Each engine's rounds of reading `paths`, alternating, on the signed-in cases page. */
async function readRounds(
  display: VirtualDisplay,
  home: string,
  paths: string[],
  expected: number,
  times = 1,
) {
  const read = async (engine: Engine): Promise<ReadFigures> => {
    const session: EngineSession = await OPENERS[engine](display, {
      user: 'u-attorney',
      path: '/cases',
      ready: `document.querySelector('[role="table"] a[href^="/cases/"]') !== null`,
      env: { HOME: home },
    });
    try {
      let input: string | null = null;
      if (session.page) {
        await session.evaluate(
          `(document.body.append(Object.assign(document.createElement('input'), { type: 'file', multiple: true, id: 'bench-files' })), true)`,
        );
        // By path, as a user's pick gives them: DevTools names the files, nothing is copied.
        const cdp = await session.page.context().newCDPSession(session.page);
        const { result } = await cdp.send('Runtime.evaluate', {
          expression: `document.querySelector(${JSON.stringify(INPUT)})`,
        });
        await cdp.send('DOM.setFileInputFiles', { files: paths, objectId: result.objectId! });
        input = INPUT;
      }
      const f = await session.evaluate<ReadFigures>(
        `(window.__name = (f) => f, (${readInPage.toString()})(${JSON.stringify({ paths, input, times })}))`,
        600_000,
      );
      if (f.bytes !== expected * times) throw new Error(`${engine} read ${f.bytes} bytes of ${expected}`);
      return f;
    } finally {
      await session.close();
    }
  };
  return alternate(ROUNDS, benchEngines(), read);
}

function reportReads(
  label: string,
  { results, loads }: { results: Record<Engine, ReadFigures[]>; loads: number[] },
) {
  console.log(`${label}: ${ROUNDS} rounds each; ${loadText(loads)}`);
  const rates: Partial<Record<Engine, number>> = {};
  for (const engine of benchEngines()) {
    const rounds = results[engine];
    rates[engine] = median(rounds.map((f) => mbPerS(f.bytes, f.ms)));
    const name =
      engine === 'window' ? 'window, __DESKTOP__.fs.readFile' : 'Chromium app mode, file.arrayBuffer()';
    console.log(
      `  ${name}: ${rounds.map((f) => mbPerS(f.bytes, f.ms).toFixed(0)).join(' / ')} MB/s (a read: median ${median(rounds.flatMap((f) => f.perRead)).toFixed(1)} ms, max ${Math.max(...rounds.flatMap((f) => f.perRead)).toFixed(1)} ms); frame gaps ${gapsText(rounds.flatMap((f) => f.frameGaps))}; longest per round ${rounds.map((f) => Math.max(...f.frameGaps).toFixed(0)).join(' / ')} ms`,
    );
  }
  if (rates.window && rates.chromium)
    console.log(
      `  throughput, window over Chromium (medians): ${(rates.window / rates.chromium).toFixed(2)}`,
    );
}

// The trace of every upload says at once that chat and search can use it: the figure is the
// client's work and the transfer, not the backend's processing time.
const QUERYABLE_TRACE: Fault = {
  method: 'GET',
  path: '/api/pipeline/trace/*',
  status: 200,
  body: {
    status: 'complete',
    document_type: 'photograph',
    supersession: { status: 'not_applicable' },
    indexing: { status: 'queryable', chunk_count: 1 },
    review_state: { text_extracted: false },
  },
};

const run = promisify(execFile);

// Not spawnSync: the backend answers on this process's event loop.
async function curlUploads(paths: string[], token: string): Promise<number> {
  const start = performance.now();
  for (const path of paths) {
    const { stdout } = await run('curl', [
      '-sS',
      '-o',
      '/dev/null',
      '-w',
      '%{http_code}',
      '-H',
      `Authorization: Bearer ${token}`,
      '-F',
      `file=@${path};type=image/jpeg`,
      '-F',
      `case_id=${CASE_ID}`,
      '-F',
      'source=Manual_Upload',
      '-F',
      'mode=process',
      `${BACKEND}/api/pipeline/upload`,
    ]);
    if (stdout !== '201') throw new Error(`curl upload of ${path}: ${stdout}`);
  }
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
const large = join(home, 'Site video still.jpg');
writeFileSync(large, randomBytes(LIMIT_SIZE));
const total = FILES * SIZE;

const teardown = await setup();
const display = await VirtualDisplay.start();
try {
  catMs(paths);
  if (PARTS.has('reads')) {
    const cat = Array.from({ length: 3 }, () => catMs(paths));
    console.log(
      `${FILES} files of ${SIZE / 1024 / 1024} MB (${(total / 1024 / 1024).toFixed(0)} MB): cat from the page cache ${mbPerS(total, median(cat)).toFixed(0)} MB/s (${cat.map((ms) => ms.toFixed(0)).join(', ')} ms); ${load()}`,
    );
    reportReads('one after another', await readRounds(display, home, paths, total));
  }
  if (PARTS.has('limit')) {
    catMs([large]);
    console.log(`a file at the upload limit (100 MiB): cat ${catMs([large]).toFixed(0)} ms; ${load()}`);
    // Five times a round: each result is let go of as the next comes, as the ingest does.
    reportReads('one 100 MiB file, five times', await readRounds(display, home, [large], LIMIT_SIZE, 5));
  }
  if (PARTS.has('ingest')) {
    const window = await DesktopWindow.launch(display, { env: { HOME: home } });
    try {
      // Runs a function of this file in the page, with the helper the bundler wraps named functions in.
      const inPage = <T>(fn: (arg: never) => unknown, arg: unknown, timeoutMs = 60_000) =>
        window.evaluate<T>(
          `(window.__name = (f) => f, (${fn.toString()})(${JSON.stringify(arg)}))`,
          timeoutMs,
        );
      await resetBackend();
      await addFault(QUERYABLE_TRACE);
      await window.signInAs('u-attorney', `/cases/${CASE_ID}?tab=Documents`);
      const ingestButton = `[...(document.querySelector('section[aria-label="Upload documents"]')?.querySelectorAll('button') ?? [])].find((b) => b.textContent === 'Ingest an entire folder from this computer')`;
      await window.waitFor(ingestButton, 60_000);
      await inPage(watchIngest, FILES);
      await window.evaluate(`(${ingestButton}.click(), true)`);
      await chooseFolder(display, 'Choose a folder to ingest', folder);
      await window.waitFor('window.__ingest.end > 0', 1_200_000);
      const ingest = await window.evaluate<IngestFigures>('window.__ingest');
      const ingestMs = ingest.end - ingest.start;
      const split = await inPage<IngestSplit>(splitIngest, { start: ingest.start, end: ingest.end });
      console.log(
        `whole ingest through the upload panel: ${(ingestMs / 1000).toFixed(1)} s (${mbPerS(total, ingestMs).toFixed(0)} MB/s; uploads ${(split.uploads / 1000).toFixed(1)} s, trace reads ${(split.traces / 1000).toFixed(1)} s, the rest ${(split.between / 1000).toFixed(1)} s); frame gaps ${gapsText(ingest.frameGaps)}; script thread held over 20 ms ${ingest.held.length} times (${ingest.held.filter((ms) => ms > 50).length} over 50 ms, longest ${Math.max(0, ...ingest.held).toFixed(0)} ms); ${load()}`,
      );
      await resetBackend();
      const token = (await loginAnswer('u-attorney')).access_token as string;
      const curlMs = await curlUploads(paths, token);
      console.log(
        `curl, the same files one after another: ${(curlMs / 1000).toFixed(1)} s (${mbPerS(total, curlMs).toFixed(0)} MB/s); ${load()}`,
      );
    } finally {
      await window.close();
    }
  }
} finally {
  await display.stop();
  await teardown();
  rmSync(home, { recursive: true, force: true });
}
