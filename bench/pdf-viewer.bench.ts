// The PDF viewer as an attorney meets it, in the desktop window and in Chromium app mode (a
// headed Chromium window with --app, on the same virtual display at the same size), in one run:
// each round starts both programs afresh, asks the case sidecar a question whose answer cites two
// pages of one PDF, and times, from the click to the frame after:
//   A. the first PDF after start, from a citation chip (p.3): the cited page drawn, the highlight
//      found;
//   B. the other citation of the same PDF (p.2) from the source index: the highlight found;
//   D. back on the case overview, the chip of A again: the same PDF opened a second time, the
//      way A opened it (the letter follows the figures' order, not the clicks');
//   C. the 300-page transcript from the documents list: its first page drawn;
//   E. the floor of C: in the same program, a bare page of the program's own (a button and a page
//      box, served on loopback) opens the same transcript with the same build of the PDF library,
//      configured alike, and draws its first page at C's scale (bench/support/barePdfPage.ts);
// with the longest gap between animation frames from each click until 800 ms after its last
// milestone (WebKit reports no long tasks, so frames are timed with requestAnimationFrame in
// both), and for A and C when each step on the way (the tab, the PDF stage, the page boxes, the
// cited page's canvas) first stood in the document. The chip is clicked a reader's pause after the
// answer has arrived. In the last round the page process's memory is read with the transcript's first page
// shown and after scrolling page by page to pages 100, 200 and 300. The engines take turns going
// first, round by round, and the machine's load is printed with each round. Needs `dist/` built
// for the backend's port and `make desktop` (make bench builds both). `PDF_BENCH_ROUNDS` sets the
// rounds (5); `PDF_BENCH_OTHER_BINARY` adds another build of the shell to every round.
import { spawn, type ChildProcess } from 'node:child_process';
import { mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { loadavg, tmpdir } from 'node:os';
import { join } from 'node:path';
import { once } from 'node:events';
import { chromium, type Browser, type Page } from 'playwright-core';
import { SPECIMEN_CASE_ID, TRANSCRIPT_PAGES } from '../devbackend/src/seed/specimens';
import { seedState } from '../devbackend/src/store/state';
import setup from '../e2e/support/global-setup';
import { DesktopWindow, VirtualDisplay, desktopBuilt } from '../e2e/support/desktopWindow';
import { BACKEND, CLIENT, DIST } from '../e2e/support/ports';
import { loginAnswer } from '../e2e/support/session';
import { serveBarePdfPage, type BarePdfPage } from './support/barePdfPage';

const ROUNDS = Number(process.env.PDF_BENCH_ROUNDS) || 5;
const CHROMIUM = process.env.CHROMIUM_PATH ?? '/usr/bin/chromium';
const SIZE = { width: 1400, height: 900 };
const SETTLE_MS = 800;
const READING_MS = 2500;
const CASE_PATH = `/cases/${SPECIMEN_CASE_ID}?sidecar=ask`;
// Its answer (full mode) cites the emergency department records on pages 2 and 3.
const QUESTION = 'What injuries did the claimant suffer?';

const seed = seedState();
const records = seed.documents.find(
  (d) => d.case_id === SPECIMEN_CASE_ID && d.document_type === 'medical_record',
)!;
const transcript = seed.documents.find((d) => d.generated_transcript)!;

interface Driver {
  evaluate<T>(expression: string): Promise<T>;
  waitFor(expression: string): Promise<void>;
  /** Opens another document in the program's page. */
  goto(url: string): Promise<void>;
  /** The page process's resident memory, after a garbage collection of the page's heap. */
  memoryKb(): Promise<number>;
  close(): Promise<void>;
}

// ---- Page scripts (they stand alone, for both engines) ----

const buttonNamed = (scope: string, text: string) =>
  `[...${scope}.querySelectorAll('button')].find((b) => b.textContent.trim() === ${JSON.stringify(text)})`;

const ASK = `(() => {
  const panel = document.querySelector('[aria-label="Case workspace sidecar"]');
  ${buttonNamed('panel', 'Full')}.click();
  const box = panel.querySelector('textarea[aria-label="Question for Ask Velbrook"]');
  Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, 'value').set.call(box, ${JSON.stringify(QUESTION)});
  box.dispatchEvent(new Event('input', { bubbles: true }));
  setTimeout(() => ${buttonNamed('panel', 'Send')}.click());
  return true;
})()`;

const chip = (page: number) =>
  `[...document.querySelectorAll('button[data-doc-id="${records.id}"]')].find((b) => b.textContent.endsWith('p.${page}'))`;
const ANSWERED = `${chip(3)} && ${chip(2)} && ${buttonNamed('document', 'Send')}`;
const sourceOf = (page: number) =>
  `[...document.querySelectorAll('[data-citation-key^="${records.id}:"]')].find((b) => b.dataset.citationKey.endsWith(':${page}'))`;
const SOURCE_INDEX_OPEN = `${sourceOf(2)} !== undefined`;
const TRANSCRIPT_ROW = `document.querySelector('[data-document-row="${transcript.id}"] button')`;

interface Milestones {
  /** The page whose drawing counts, when a drawing counts. */
  drawn: number | null;
  /** The status text that counts, when one does. */
  status: string | null;
}

interface Measured {
  drawn: number | null;
  status: number | null;
  gaps: number[];
  /** When each step on the way first stood in the document, from the click. */
  steps: Partial<Record<Step, number>>;
}

// The steps from a click to the drawn page, read off the document alike in both engines.
const STEPS = {
  viewer: '[aria-label="Document viewer"]',
  stage: '[aria-label="PDF pages"]',
  boxes: '[data-page-number]',
  canvas: '[data-page-number] canvas',
} as const;
type Step = keyof typeof STEPS;
const STEP_LABELS: Record<Step, string> = {
  viewer: 'tab and viewer rendered',
  stage: 'access call and bytes done, PDF stage shown',
  boxes: 'document opened, page boxes laid out',
  canvas: 'cited page drawing started',
};

// Clicks the element and records, from the click, the frame after the page is drawn and after
// the status shows, and every frame gap until SETTLE_MS after the later of the two.
const measure = (target: string, wanted: Milestones) => `(() => {
  const wanted = ${JSON.stringify(wanted)};
  const m = { drawn: null, status: null, gaps: [], steps: {}, done: false };
  const steps = ${JSON.stringify(STEPS)};
  window.__pdfBench = m;
  const el = ${target};
  let start = 0;
  let last = 0;
  const seen = {};
  const afterPaint = (done) => requestAnimationFrame(() => {
    const channel = new MessageChannel();
    channel.port1.onmessage = done;
    channel.port2.postMessage(0);
  });
  const check = () => {
    for (const [step, selector] of Object.entries(steps))
      if (m.steps[step] === undefined && document.querySelector(selector)) m.steps[step] = performance.now() - start;
    if (wanted.drawn !== null && !seen.drawn && document.querySelector('[data-page-number="' + wanted.drawn + '"] canvas[data-drawn="true"]')) {
      seen.drawn = true;
      afterPaint(() => (m.drawn = performance.now() - start));
    }
    if (wanted.status !== null && !seen.status && [...document.querySelectorAll('[role="status"]')].some((s) => s.textContent === wanted.status)) {
      seen.status = true;
      afterPaint(() => (m.status = performance.now() - start));
    }
  };
  const watch = new MutationObserver(check);
  const tick = (now) => {
    m.gaps.push(now - last);
    last = now;
    const reached = [wanted.drawn === null || m.drawn !== null, wanted.status === null || m.status !== null].every(Boolean);
    if (reached && now - start >= Math.max(m.drawn ?? 0, m.status ?? 0) + ${SETTLE_MS}) {
      m.done = true;
      watch.disconnect();
      return;
    }
    requestAnimationFrame(tick);
  };
  requestAnimationFrame((now) => {
    last = now;
    start = performance.now();
    watch.observe(document, { subtree: true, childList: true, characterData: true, attributes: true, attributeFilter: ['data-drawn'] });
    el.click();
    requestAnimationFrame(tick);
  });
  return true;
})()`;

async function timed(driver: Driver, target: string, wanted: Milestones): Promise<Measured> {
  await driver.waitFor(`${target}`);
  await driver.evaluate(measure(target, wanted));
  await driver.waitFor('window.__pdfBench.done');
  return driver.evaluate<Measured>(
    '({ drawn: window.__pdfBench.drawn, status: window.__pdfBench.status, gaps: window.__pdfBench.gaps, steps: window.__pdfBench.steps })',
  );
}

// Scrolls the stage page by page over a stretch of pages, waiting for each to be drawn; gives
// the most canvases alive at once and those left at the end.
const scrollPages = (from: number, to: number) => `(async () => {
  const stage = document.querySelector('[aria-label="PDF pages"]');
  const frame = () => new Promise((done) => requestAnimationFrame(done));
  let most = 0;
  for (let n = ${from}; n <= ${to}; n++) {
    const page = stage.querySelector('[data-page-number="' + n + '"]');
    stage.scrollTop = page.offsetTop - 14;
    for (let tries = 0; tries < 600 && !page.querySelector('canvas[data-drawn="true"]'); tries++) await frame();
    most = Math.max(most, stage.querySelectorAll('canvas').length);
  }
  for (let i = 0; i < 10; i++) await frame();
  return { most, left: stage.querySelectorAll('canvas').length };
})()`;

const STRETCHES = [
  [1, 100],
  [101, 200],
  [201, TRANSCRIPT_PAGES],
] as const;

/** Memory with the transcript's first page shown, then after each stretch scrolled through. */
async function memoryWhileScrolling(driver: Driver): Promise<string> {
  const figures = [mb(await driver.memoryKb())];
  let most = 0;
  let left = 0;
  for (const [from, to] of STRETCHES) {
    const scrolled = await driver.evaluate<{ most: number; left: number }>(scrollPages(from, to));
    most = Math.max(most, scrolled.most);
    left = scrolled.left;
    figures.push(mb(await driver.memoryKb()));
  }
  return `page process ${figures[0]} with the first page shown, then ${figures.slice(1).join(', ')} after pages 100, 200 and ${TRANSCRIPT_PAGES}; at most ${most} canvases at once, ${left} at the end`;
}

interface Round {
  first: Measured;
  moved: Measured;
  again: Measured;
  long: Measured;
  floor: Measured;
}

/** One round in one engine: a fresh program on the case page, the question, the four clicks. */
async function round(driver: Driver): Promise<Omit<Round, 'floor'>> {
  await driver.waitFor(`document.querySelector('textarea[aria-label="Question for Ask Velbrook"]')`);
  await driver.evaluate(ASK);
  await driver.waitFor(ANSWERED);
  // A reader reads the answer before following a citation; a click at the answer's last frame
  // would time the page's work that waits for a quiet moment, in Chromium, not the viewer.
  await new Promise((resolve) => setTimeout(resolve, READING_MS));
  const first = await timed(driver, chip(3), { drawn: 3, status: 'PDF highlight found on p.3' });
  await driver.waitFor(SOURCE_INDEX_OPEN);
  const moved = await timed(driver, sourceOf(2), { drawn: null, status: 'PDF highlight found on p.2' });
  // The overview tab closes the document; the chip opens it anew, now that the page has run it once.
  await driver.evaluate(
    `([...document.querySelectorAll('[role="tab"]')].find((t) => t.textContent.trim() === 'Overview').click(), true)`,
  );
  await driver.waitFor(`!document.querySelector('[aria-label="PDF pages"]')`);
  const again = await timed(driver, chip(3), { drawn: 3, status: 'PDF highlight found on p.3' });
  // The transcript's folder is opened first; only the click on the row is timed.
  await driver.evaluate(
    `([...document.querySelectorAll('button[aria-expanded="false"]')].find((b) => b.textContent.startsWith('Depositions')).click(), true)`,
  );
  const long = await timed(driver, TRANSCRIPT_ROW, { drawn: 1, status: null });
  return { first, moved, again, long };
}

// The scale the viewer drew the transcript's first page at (its pages are 612 units wide).
const TRANSCRIPT_SCALE = `Math.round(document.querySelector('[data-page-number="1"]').getBoundingClientRect().width / 612 * 100) / 100`;

/** E: in the same program, the bare page opens the transcript at the scale C drew it at. */
async function floorOpen(driver: Driver, scale: number): Promise<Measured> {
  await driver.goto(bare.url(scale));
  await driver.waitFor('window.bareWarm === true');
  return timed(driver, `document.getElementById('open')`, { drawn: 1, status: null });
}

// ---- The two programs ----

function rssKb(pid: number): number {
  const status = readFileSync(`/proc/${pid}/status`, 'utf8');
  return Number(/VmRSS:\s+(\d+)/.exec(status)?.[1] ?? 0);
}

/** Child processes of `parent` by their short name (the kernel keeps 15 characters of it). */
function childrenNamed(parent: number, name: string): number[] {
  const out: number[] = [];
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
      const comm = /\((.*)\)/.exec(stat)?.[1];
      const ppid = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      if (comm === name && ppid === parent) out.push(Number(entry));
    } catch {
      // A process that ended meanwhile.
    }
  }
  return out;
}

async function desktopWindow(display: VirtualDisplay, binary?: string): Promise<Driver> {
  const window = await DesktopWindow.launch(display, { binary });
  await window.signInAs('u-attorney', CASE_PATH);
  return {
    evaluate: (expression) => window.evaluate(expression, 120_000),
    waitFor: (expression) => window.waitFor(expression, 120_000),
    goto: async (url) => {
      await window.evaluate(`(setTimeout(() => location.assign(${JSON.stringify(url)})), true)`);
      await window.waitFor(`location.href === ${JSON.stringify(url)} && document.readyState === 'complete'`);
    },
    memoryKb: async () => {
      await window.protocol('Heap.gc');
      return childrenNamed(window.pid, 'WebKitWebProces').reduce((sum, pid) => sum + rssKb(pid), 0);
    },
    close: () => window.close(),
  };
}

// What the test browser leaves out too: background traffic, first-run pages, the GPU.
const CHROMIUM_FLAGS = [
  '--no-sandbox',
  '--disable-gpu',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
  '--no-first-run',
  '--no-default-browser-check',
  '--disable-quic',
  '--password-store=basic',
];

async function until<T>(probe: () => T | undefined, what: string): Promise<T> {
  const deadline = Date.now() + 60_000;
  for (;;) {
    try {
      const value = probe();
      if (value !== undefined) return value;
    } catch {
      // Not there yet.
    }
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}`);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

/** Chromium as `chromium --app=<address>` opens it: a window of its own, no browser chrome. */
async function chromiumAppMode(display: VirtualDisplay): Promise<Driver> {
  const profile = mkdtempSync(join(tmpdir(), 'velbrook-app-mode-'));
  const child: ChildProcess = spawn(
    CHROMIUM,
    [
      ...CHROMIUM_FLAGS,
      `--user-data-dir=${profile}`,
      '--remote-debugging-port=0',
      `--window-size=${SIZE.width},${SIZE.height}`,
      '--window-position=0,0',
      `--app=${CLIENT}/login`,
    ],
    { env: { ...process.env, ...display.env }, stdio: 'ignore' },
  );
  const port = await until(() => {
    const line = readFileSync(join(profile, 'DevToolsActivePort'), 'utf8').split('\n')[0];
    return line ? Number(line) : undefined;
  }, 'the DevTools port');
  const browser: Browser = await chromium.connectOverCDP(`http://127.0.0.1:${port}`);
  const context = browser.contexts()[0]!;
  const page: Page = await until(() => context.pages()[0], 'the app window');
  await page.waitForLoadState('load');
  const session = JSON.stringify(await loginAnswer('u-attorney'));
  await page.evaluate((stored) => localStorage.setItem('kestrin_session', stored), session);
  await page.goto(`${CLIENT}${CASE_PATH}`);
  // A returning reader's app has its service worker installed and its files cached.
  await page.evaluate(() =>
    Promise.race([navigator.serviceWorker?.ready, new Promise((resolve) => setTimeout(resolve, 10_000))]),
  );
  await page.reload();
  return {
    evaluate: <T>(expression: string) => page.evaluate(expression) as Promise<T>,
    waitFor: (expression) =>
      page.waitForFunction(expression, undefined, { timeout: 120_000 }).then(() => undefined),
    goto: (url) => page.goto(url).then(() => undefined),
    memoryKb: async () => {
      const session = await context.newCDPSession(page);
      await session.send('HeapProfiler.collectGarbage');
      await session.detach();
      const info = (await (await browser.newBrowserCDPSession()).send('SystemInfo.getProcessInfo')) as {
        processInfo: { type: string; id: number }[];
      };
      return info.processInfo.filter((p) => p.type === 'renderer').reduce((sum, p) => sum + rssKb(p.id), 0);
    },
    close: async () => {
      // The browser itself, not the launcher script that started it and waits for it.
      const exited = once(child, 'exit');
      const session = await browser.newBrowserCDPSession();
      await session.send('Browser.close').catch(() => undefined);
      await exited;
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

// ---- Figures ----

const median = (values: number[]) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)]!;
const longest = (m: Measured) => Math.max(...m.gaps);
const over = (m: Measured, ms: number) => m.gaps.filter((g) => g > ms).length;
const ms = (n: number) => `${n.toFixed(0)} ms`;
const mb = (kb: number) => `${(kb / 1024).toFixed(0)} MB`;

type Engine = 'window' | 'chromium' | 'other';
// Another build of the shell (its client embedded) in the same rounds, for a before and after
// under the same load of the machine.
const OTHER_BINARY = process.env.PDF_BENCH_OTHER_BINARY;
const ENGINES: Partial<
  Record<Engine, { label: string; start: (display: VirtualDisplay) => Promise<Driver> }>
> = {
  window: { label: 'desktop window (WebKitGTK)', start: (display) => desktopWindow(display) },
  chromium: { label: 'Chromium app mode', start: chromiumAppMode },
  ...(OTHER_BINARY
    ? {
        other: {
          label: `desktop window, ${OTHER_BINARY}`,
          start: (display: VirtualDisplay) => desktopWindow(display, OTHER_BINARY),
        },
      }
    : {}),
};
const engines = Object.keys(ENGINES) as Engine[];

interface Figure {
  label: string;
  read: (r: Round) => number;
}

const FIGURES: Figure[] = [
  { label: 'A. first PDF after start, chip → cited page drawn', read: (r) => r.first.drawn! },
  { label: 'A. first PDF after start, chip → highlight found', read: (r) => r.first.status! },
  { label: 'A. longest frame gap', read: (r) => longest(r.first) },
  { label: 'B. same PDF, other citation → highlight found', read: (r) => r.moved.status! },
  { label: 'B. longest frame gap', read: (r) => longest(r.moved) },
  { label: 'D. same PDF opened again, chip → cited page drawn', read: (r) => r.again.drawn! },
  { label: 'D. longest frame gap', read: (r) => longest(r.again) },
  { label: 'C. 300 pages, row → first page drawn', read: (r) => r.long.drawn! },
  { label: 'C. longest frame gap', read: (r) => longest(r.long) },
  { label: 'E. floor of C: bare page, same library, click → first page drawn', read: (r) => r.floor.drawn! },
  { label: 'E. longest frame gap', read: (r) => longest(r.floor) },
];

function report(results: Record<Engine, Round[]>, memory: Partial<Record<Engine, string>>) {
  console.log(`\nmedians of ${ROUNDS} rounds (all rounds in brackets); ratio = window / Chromium`);
  for (const figure of FIGURES) {
    const window = results.window.map(figure.read);
    const app = results.chromium.map(figure.read);
    const ratio = median(window) / median(app);
    console.log(`${figure.label}`);
    console.log(`  window   ${ms(median(window))} (${window.map((n) => n.toFixed(0)).join(', ')})`);
    console.log(`  Chromium ${ms(median(app))} (${app.map((n) => n.toFixed(0)).join(', ')})`);
    console.log(`  ratio    ${ratio.toFixed(2)}`);
    if (results.other.length) {
      const other = results.other.map(figure.read);
      console.log(`  other    ${ms(median(other))} (${other.map((n) => n.toFixed(0)).join(', ')})`);
    }
  }
  for (const [label, read] of [
    ['A. steps on the way from the chip', (r: Round) => r.first],
    ['C. steps on the way from the row', (r: Round) => r.long],
  ] as const) {
    console.log(`${label} (medians, from the click)`);
    for (const step of Object.keys(STEPS) as Step[]) {
      const at = (engine: Engine) => ms(median(results[engine].map((r) => read(r).steps[step] ?? NaN)));
      const other = results.other.length ? `, other window ${at('other')}` : '';
      console.log(`  ${STEP_LABELS[step]}: window ${at('window')}, Chromium ${at('chromium')}${other}`);
    }
  }
  for (const engine of engines) {
    const rounds = results[engine];
    const all = (r: Round) => [r.first, r.moved, r.again, r.long];
    const counts = rounds.map((r) => all(r).reduce((sum, m) => sum + over(m, 50), 0));
    const worst = Math.max(...rounds.flatMap((r) => all(r).map(longest)));
    const firstOverSecond = median(rounds.map((r) => r.first.drawn! / r.again.drawn!));
    const overFloor = median(rounds.map((r) => r.long.drawn! / r.floor.drawn!));
    console.log(
      `${ENGINES[engine]!.label}: frame gaps over 50 ms per round ${counts.join(', ')}; longest of all ${ms(worst)}`,
    );
    console.log(
      `  first PDF after start over the same PDF opened again (A / D, median): ${firstOverSecond.toFixed(2)}`,
    );
    console.log(`  the viewer over its floor (C / E, median): ${overFloor.toFixed(2)}`);
    console.log(`  memory: ${memory[engine] ?? 'not read'}`);
  }
}

/**
 * The backend makes a document's PDF on its first request: that is not the viewer's time. Gives
 * the two PDFs' bytes, for the bare page.
 */
async function warmBackend(): Promise<{ warm: Uint8Array; book: Uint8Array }> {
  const token = (await loginAnswer('u-attorney')).access_token as string;
  const [warm, book] = await Promise.all(
    [records, transcript].map(async (doc) => {
      const res = await fetch(`${BACKEND}/api/pipeline/document/${doc.id}/content`, {
        headers: { authorization: `Bearer ${token}` },
      });
      if (!res.ok) throw new Error(`document ${doc.id}: ${res.status}`);
      return new Uint8Array(await res.arrayBuffer());
    }),
  );
  return { warm: warm!, book: book! };
}

if (!desktopBuilt()) throw new Error('the desktop window is not built: run `make desktop` first');
const teardown = await setup();
const bare: BarePdfPage = await serveBarePdfPage(DIST, await warmBackend());
const display = await VirtualDisplay.start();
try {
  const results: Record<Engine, Round[]> = { window: [], chromium: [], other: [] };
  const memory: Partial<Record<Engine, string>> = {};
  for (let n = 0; n < ROUNDS; n++) {
    const order = n % 2 === 0 ? engines : [...engines].reverse();
    for (const engine of order) {
      const load = loadavg()
        .map((l) => l.toFixed(1))
        .join(' ');
      const driver = await ENGINES[engine]!.start(display);
      try {
        const viewer = await round(driver);
        const scale = await driver.evaluate<number>(TRANSCRIPT_SCALE);
        if (n === ROUNDS - 1) memory[engine] = await memoryWhileScrolling(driver);
        const result = { ...viewer, floor: await floorOpen(driver, scale) };
        results[engine].push(result);
        console.log(
          `round ${n + 1} ${engine}: load ${load}; A ${ms(result.first.drawn!)} / ${ms(result.first.status!)}, B ${ms(result.moved.status!)}, D ${ms(result.again.drawn!)}, C ${ms(result.long.drawn!)}, E ${ms(result.floor.drawn!)}; longest gaps ${[result.first, result.moved, result.again, result.long, result.floor].map((m) => ms(longest(m))).join(' / ')}`,
        );
      } finally {
        await driver.close();
      }
    }
  }
  report(results, memory);
} finally {
  await display.stop();
  await bare.close();
  await teardown();
}
