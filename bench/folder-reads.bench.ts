// A folder ingest of 100 files of 5 MB in the desktop window (WebKitGTK under Xvfb):
// 1. every file read in the page through `__DESKTOP__.fs.readFile`, one after another, as the
//    ingest reads each file when its upload begins, with the gaps between animation frames
//    meanwhile, against `cat` of the same files from the page cache;
// 2. one file at the upload limit (100 MiB) read the same way;
// 3. the whole ingest through the upload panel (the folder picked in the native chooser, each
//    file read, uploaded and its trace read once), against `curl` uploading the same files one
//    after another to the same local backend.
// Needs `build/desktop` (make bench builds it); part 3 starts the local backend on the e2e ports,
// so run it on a network of its own (`scripts/own-network.sh npx tsx bench/folder-reads.bench.ts`).
import { execFile, spawnSync } from 'node:child_process';
import { randomBytes } from 'node:crypto';
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { promisify } from 'node:util';
import { buildIdentityServer } from '../devbackend/src/identity/server';
import { buildServer } from '../devbackend/src/server';
import { readSettings } from '../devbackend/src/settings';
import { DesktopWindow, desktopBuilt, VirtualDisplay } from '../e2e/support/desktopWindow';
import { addFault, resetBackend, type Fault } from '../e2e/support/backend';
import { chooseFolder } from '../e2e/support/folderChooser';
import { BACKEND, BACKEND_PORT, IDP_PORT } from '../e2e/support/ports';
import { loginAnswer } from '../e2e/support/session';

const FILES = Number(process.env.INGEST_BENCH_FILES) || 100;
const SIZE = 5 * 1024 * 1024;
const LIMIT_SIZE = 100 * 1024 * 1024;
const ROUNDS = 3;
const CASE_ID = 12;
// Which of the three parts run (INGEST_BENCH_PARTS=ingest, say).
const PARTS = new Set((process.env.INGEST_BENCH_PARTS ?? 'reads,limit,ingest').split(','));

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

// Runs in the page: the frame gaps of the page left alone for as long, the machine's own share.
async function idleFrameGaps(ms: number): Promise<number[]> {
  const gaps: number[] = [];
  let previous = 0;
  const start = performance.now();
  await new Promise<void>((done) => {
    const frame = (now: number) => {
      if (previous) gaps.push(now - previous);
      previous = now;
      if (now - start < ms) requestAnimationFrame(frame);
      else done();
    };
    requestAnimationFrame(frame);
  });
  return gaps;
}

const median = (values: number[]) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)]!;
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

/** The local backend with its control surface, or null when its ports are taken. */
async function startBackend() {
  const { app, ctx } = await buildServer(
    readSettings({
      ...process.env,
      DEVBACKEND_TEST_CONTROL: '1',
      PORT: String(BACKEND_PORT),
      IDP_PORT: String(IDP_PORT),
    }),
  );
  const identity = await buildIdentityServer(ctx);
  try {
    await app.listen({ host: '127.0.0.1', port: BACKEND_PORT });
    await identity.listen({ host: '127.0.0.1', port: IDP_PORT });
  } catch (error) {
    await Promise.all([app.close(), identity.close()]);
    console.log(`whole ingest: skipped, the backend's ports are taken (${(error as Error).message})`);
    return null;
  }
  return () => Promise.all([app.close(), identity.close()]);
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

const display = await VirtualDisplay.start();
const stopBackend = await startBackend();
try {
  const window = await DesktopWindow.launch(display, { env: { HOME: home } });
  try {
    // Runs a function of this file in the page, with the helper the bundler wraps named functions in.
    const inPage = <T>(fn: (arg: never) => unknown, arg: unknown, timeoutMs = 60_000) =>
      window.evaluate<T>(`(window.__name = (f) => f, (${fn.toString()})(${JSON.stringify(arg)}))`, timeoutMs);
    catMs(paths);
    const cat = PARTS.has('reads') ? Array.from({ length: ROUNDS }, () => catMs(paths)) : [];
    console.log(
      `${FILES} files of ${SIZE / 1024 / 1024} MB (${(total / 1024 / 1024).toFixed(0)} MB); ${load()}`,
    );
    if (PARTS.has('reads')) {
      console.log(
        `cat from the page cache: median ${mbPerS(total, median(cat)).toFixed(0)} MB/s (${cat.map((ms) => ms.toFixed(0)).join(', ')} ms)`,
      );
      console.log(
        `the page left alone for 2 s: frame gaps ${gapsText(await inPage<number[]>(idleFrameGaps, 2000))}`,
      );
      console.log('page services (__DESKTOP__.fs.readFile, one after another):');
    }
    for (let round = 1; PARTS.has('reads') && round <= ROUNDS; round++) {
      const f = await inPage<ReadFigures>(readInPage, paths, 600_000);
      if (f.bytes !== total) throw new Error(`read ${f.bytes} bytes of ${total}`);
      console.log(
        `  round ${round}: ${mbPerS(f.bytes, f.ms).toFixed(0)} MB/s (${f.ms.toFixed(0)} ms; a read: median ${median(f.perRead).toFixed(1)} ms, max ${Math.max(...f.perRead).toFixed(1)} ms); frame gaps ${gapsText(f.frameGaps)}`,
      );
    }

    catMs([large]);
    if (PARTS.has('limit'))
      console.log(`a file at the upload limit (100 MiB): cat ${catMs([large]).toFixed(0)} ms; ${load()}`);
    for (let round = 1; PARTS.has('limit') && round <= ROUNDS; round++) {
      const f = await inPage<ReadFigures>(readInPage, [large], 600_000);
      if (f.bytes !== LIMIT_SIZE) throw new Error(`read ${f.bytes} bytes of ${LIMIT_SIZE}`);
      console.log(
        `  round ${round}: ${f.ms.toFixed(0)} ms (${mbPerS(f.bytes, f.ms).toFixed(0)} MB/s); frame gaps ${gapsText(f.frameGaps)}`,
      );
    }

    if (stopBackend && PARTS.has('ingest')) {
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
    }
  } finally {
    await window.close();
  }
} finally {
  await stopBackend?.();
  await display.stop();
  rmSync(home, { recursive: true, force: true });
}
