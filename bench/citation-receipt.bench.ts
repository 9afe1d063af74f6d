// The citation receipt over the extracted text of a 300-page document (about 1.5 MB), in
// headless Chromium and in the desktop window: the receipt mounted collapsed while the text
// loads, expanded, its surrounding text opened, then a locator citation in its place. Per run:
// long tasks (Chromium; WebKit reports none), the gaps between animation frames, and each step
// from the click to the frame that shows it. The viewer previews a photograph, so the figures are
// the receipt's and not a PDF's. Needs `dist/` built for the backend's port and `make desktop`
// for the window (make bench builds both).
import type { Server } from 'node:http';
import { SPECIMEN_CASE_ID } from '../devbackend/src/seed/specimens';
import { seedState } from '../devbackend/src/store/state';
import setup from '../e2e/support/global-setup';
import { addFault, resetBackend } from '../e2e/support/backend';
import { launchBrowser } from '../e2e/support/browser';
import { DesktopWindow, onVirtualDisplay } from '../e2e/support/desktopWindow';
import { BACKEND, CLIENT } from '../e2e/support/ports';
import { signInAs } from '../e2e/support/session';
import { loadViewerHarness, serveViewerHarness } from '../e2e/support/viewerHarness';

const ROUNDS = 3;
const PAGES = 300;
const photo = seedState().documents.find(
  (d) => d.case_id === SPECIMEN_CASE_ID && d.non_text === 'photograph',
)!;

// Deposition-like lines, numbered so no two pages read alike.
function pageText(n: number): string {
  const lines: string[] = [];
  for (let line = 1; lines.join('\n').length < 5000; line++)
    lines.push(
      `${String(line).padStart(2)}  Q. On page ${n}, line ${line}, where were you standing when the scaffold plank moved?`,
      `    A. Near the east hoist, about ${(n * 7 + line) % 40} feet up, with my harness clipped to the rail.`,
    );
  return `${lines.join('\n')}\n\nPage ${n} of ${PAGES}`;
}
/** The text of the given pages, and two citations of it: a quote near its end, a locator. */
function fixture(pages: number[]) {
  const text = pages.map(pageText).join('\n\n');
  // The quote runs over a line break, as the stored text has it.
  const quoteAt = text.indexOf('Q. On page 287, line 9,');
  const quote = text.slice(quoteAt, text.indexOf('\n', text.indexOf('\n', quoteAt) + 1)).replace(/\s+/g, ' ');
  const locatedAt = text.indexOf('Q. On page 240, line 3,');
  return {
    text,
    citations: [
      { document_id: photo.id, quote, page: 287, chunk_index: 860 },
      { document_id: photo.id, source_locator: { char_start: locatedAt, char_end: locatedAt + 400 } },
    ],
  };
}
// The whole document, and for comparison only the two cited pages: what the viewer and the
// machine cost without a long text.
const FIXTURES = [
  { name: `${PAGES} pages`, ...fixture(Array.from({ length: PAGES }, (_, i) => i + 1)) },
  { name: 'the 2 cited pages', ...fixture([240, 287]) },
];

// Runs in the page: counts frame gaps and long tasks from the start, shows each citation, and
// times each step from its click to the frame after the change is painted.
const RUN = (citations: unknown) => `(async () => {
  const gaps = [];
  const longTasks = [];
  performance.setResourceTimingBufferSize(100000);
  let last = performance.now();
  let watching = true;
  const tick = (now) => { gaps.push(now - last); last = now; if (watching) requestAnimationFrame(tick); };
  requestAnimationFrame(tick);
  try {
    new PerformanceObserver((list) => { for (const e of list.getEntries()) longTasks.push(e.duration); })
      .observe({ type: 'longtask' });
  } catch {}
  const painted = () => new Promise((done) => requestAnimationFrame(() => {
    const channel = new MessageChannel();
    channel.port1.onmessage = () => done(performance.now());
    channel.port2.postMessage(0);
  }));
  const until = async (test) => { for (let i = 0; i < 6000 && !test(); i++) await painted(); if (!test()) throw new Error('timed out'); };
  const receipt = () => document.querySelector('aside[aria-label="Citation receipt"]');
  const button = (name) => document.querySelector('button[aria-label="' + name + '"]');
  const summary = () => Array.from(receipt()?.querySelectorAll('summary') ?? []).find((s) => s.textContent === 'Surrounding OCR text');
  const textLoads = () => performance.getEntriesByType('resource').filter((e) => e.name.includes('/text')).length;
  const step = async (act, shown) => { const start = performance.now(); act(); await until(shown); return (await painted()) - start; };
  const steps = [];
  for (const citation of ${JSON.stringify(citations)}) {
    const loads = textLoads();
    steps.push(await step(
      () => window.viewerHarness.showViewer({ documentId: ${photo.id}, evidenceCitation: citation }),
      () => button('Show evidence') && textLoads() > loads,
    ));
    steps.push(await step(() => button('Show evidence').click(), () => summary()));
    steps.push(await step(() => summary().click(), () => receipt().querySelector('details[open] mark')));
  }
  watching = false;
  const mark = receipt().querySelector('mark').textContent.length;
  // For comparison: what reading the answer's JSON alone costs this page on this machine.
  const raw = await (await fetch(${JSON.stringify(`${BACKEND}/api/chat/document/${photo.id}/text`)})).text();
  const parseStart = performance.now();
  JSON.parse(raw);
  const parse = performance.now() - parseStart;
  return { steps, gaps, longTasks, mark, parse, parsed: raw.length };
})()`;

const median = (values: number[]) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)]!;
const ms = (value: number) => `${value.toFixed(0)} ms`;
const STEP_NAMES = ['mounted collapsed, text arrived', 'expanded and aligned', 'surrounding text opened'];

interface Result {
  steps: number[];
  gaps: number[];
  longTasks: number[];
  mark: number;
  parse: number;
  parsed: number;
}

async function measure(label: string, run: (citations: unknown) => Promise<Result>) {
  for (const { name, text, citations } of FIXTURES) {
    const results: Result[] = [];
    for (let round = 0; round < ROUNDS; round++) {
      await resetBackend();
      await addFault({
        method: 'GET',
        path: `/api/chat/document/${photo.id}/text`,
        status: 200,
        body: { document_id: photo.id, text },
      });
      results.push(await run(citations));
    }
    console.log(`${label}: ${name} (text ${(text.length / 1e6).toFixed(2)} MB, ${ROUNDS} rounds)`);
    citations.forEach((citation, c) =>
      STEP_NAMES.forEach((step, s) => {
        const times = results.map((r) => r.steps[c * STEP_NAMES.length + s]!);
        const kind = 'quote' in citation ? 'quote' : 'locator';
        console.log(`  ${kind}, ${step}: median ${ms(median(times))} (${times.map(ms).join(', ')})`);
      }),
    );
    const gaps = results.flatMap((r) => r.gaps);
    const long = results.flatMap((r) => r.longTasks);
    console.log(
      `  frame gaps: max ${ms(Math.max(...gaps))}, ${gaps.filter((g) => g > 50).length} over 50 ms of ${gaps.length}`,
    );
    console.log(
      `  long tasks over 50 ms: ${long.length ? `${long.length}, max ${ms(Math.max(...long))}` : 'none'}; marked match ${results[0]!.mark} characters`,
    );
    console.log(
      `  JSON.parse of the answer alone (${results[0]!.parsed} characters): ${results.map((r) => ms(r.parse)).join(', ')}`,
    );
  }
}

async function chromium() {
  const browser = await launchBrowser();
  const context = await browser.newContext({
    viewport: { width: 1400, height: 900 },
    serviceWorkers: 'block',
  });
  await signInAs(context, 'u-attorney');
  const page = await context.newPage();
  await page.goto(`${CLIENT}/cases`);
  await page.getByRole('banner').waitFor();
  await loadViewerHarness(page);
  await measure('Chromium (headless, software rendering)', (citations) => page.evaluate(RUN(citations)));
  await browser.close();
}

async function desktop(harness: { url: string; server: Server }) {
  await onVirtualDisplay(async (display) => {
    const window = await DesktopWindow.launch(display);
    try {
      await window.signInAs('u-attorney', '/cases');
      await window.waitFor(`document.querySelector('[role="row"]') !== null`, 60_000);
      await window.evaluate(
        `import(${JSON.stringify(harness.url)}).then((m) => { window.viewerHarness = m; return true; })`,
      );
      await measure('desktop window (WebKitGTK under Xvfb)', (citations) =>
        window.evaluate<Result>(RUN(citations), 120_000),
      );
    } finally {
      await window.close();
    }
  });
}

const teardown = await setup();
const harness = await serveViewerHarness();
try {
  await chromium();
  await desktop(harness);
} finally {
  harness.server.close();
  await teardown();
}
