// The Documents tab of a case holding 2,000 documents, in headless Chromium and in the desktop
// window: the time from a keystroke in the search to the next paint and to the painted result,
// the time from a click on a view to the next paint and to the view drawn, and the gaps between
// frames meanwhile (WebKit has no long-task entries, so frames are timed with
// requestAnimationFrame in both). Needs `dist/` built for the backend's port and `make desktop`
// for the window (make bench builds both).
import type { Page } from 'playwright-core';
import setup from '../e2e/support/global-setup';
import { launchBrowser } from '../e2e/support/browser';
import { DesktopWindow, onVirtualDisplay } from '../e2e/support/desktopWindow';
import { CLIENT } from '../e2e/support/ports';
import { signInAs } from '../e2e/support/session';

const CASE_ID = 12;
const DOCUMENTS = 2000;
const TAB = `/cases/${CASE_ID}?tab=Documents`;
const WORDS = ['report', 'exhibit 1'];
const ROUNDS = 3;
const VIEWS = ['Timeline', 'Table', 'Folders'];
const FOLDERS_SHOWN = `document.querySelector('[aria-label="Document folders"] [role="listitem"]') !== null`;

interface Step {
  text: string;
  /** The "<n> of <total>" the search box shows once the list follows; null without a query. */
  count?: string | null;
}

interface Timing {
  painted: number;
  settled: number;
}

interface Measured {
  strokes: Timing[];
  views: Timing[];
  frames: number[];
}

/** Types each word and erases it again, a key at a time, for every round. */
function keystrokes(): Step[] {
  const steps: Step[] = [];
  for (let round = 0; round < ROUNDS; round++)
    for (const word of WORDS) {
      const texts = [...word].map((_, i) => word.slice(0, i + 1));
      for (const text of [...texts, ...texts.slice(0, -1).reverse(), '']) steps.push({ text });
    }
  return steps;
}

// Runs in the page: what the search box shows for each text once everything has settled, so the
// timed run knows when the list has followed a keystroke.
const calibrate = (steps: Step[]) => `(async () => {
  const column = document.querySelector('section[aria-label="Case documents"]');
  const field = column.querySelector('input[aria-label="Search documents"]');
  const setValue = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set;
  const counts = [];
  for (const step of ${JSON.stringify(steps)}) {
    setValue.call(field, step.text);
    field.dispatchEvent(new Event('input', { bubbles: true }));
    await new Promise((done) => setTimeout(done, 600));
    counts.push([...column.querySelectorAll('span')].map((s) => s.textContent).find((t) => / of \\d+$/.test(t)) ?? null);
  }
  return counts;
})()`;

// Runs in the page (so it stands alone, and in WebKit too): drives the search field and the view
// buttons as a user would, one action at a time, and times each to the frames that follow it.
const script = (steps: Step[]) => `(async () => {
  const steps = ${JSON.stringify(steps)};
  const views = ${JSON.stringify(VIEWS)};
  const frames = [];
  let recording = true;
  let last = performance.now();
  const tick = (t) => {
    frames.push(t - last);
    last = t;
    if (recording) requestAnimationFrame(tick);
  };
  requestAnimationFrame(tick);
  const frame = () => new Promise((done) => requestAnimationFrame(done));
  const afterPaint = () => new Promise((done) => requestAnimationFrame(() => {
    const channel = new MessageChannel();
    channel.port1.onmessage = () => done(performance.now());
    channel.port2.postMessage(0);
  }));
  const pause = (ms) => new Promise((done) => setTimeout(done, ms));
  const column = () => document.querySelector('section[aria-label="Case documents"]');
  const countShown = () => [...column().querySelectorAll('span')].map((s) => s.textContent).find((t) => / of \\d+$/.test(t)) ?? null;
  const timed = async (act, done) => {
    const start = performance.now();
    act();
    const painted = (await afterPaint()) - start;
    while (!done()) await frame();
    const settled = (await afterPaint()) - start;
    await pause(150);
    return { painted, settled };
  };

  const field = column().querySelector('input[aria-label="Search documents"]');
  const setValue = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set;
  field.focus();
  const strokes = [];
  for (const step of steps)
    strokes.push(await timed(() => {
      setValue.call(field, step.text);
      field.dispatchEvent(new Event('input', { bubbles: true }));
    }, () => countShown() === step.count));

  // The views with a search that matches most of the case, every folder open.
  setValue.call(field, 'e');
  field.dispatchEvent(new Event('input', { bubbles: true }));
  while (countShown() === null) await frame();
  await pause(300);
  const drawn = {
    Timeline: () => document.querySelector('[aria-label="Document timeline"] [role="listitem"]') !== null,
    Table: () => document.querySelector('table tbody tr[data-index]') !== null,
    Folders: () => document.querySelector('[aria-label="Document folders"] [role="listitem"]') !== null,
  };
  const viewTimes = [];
  for (let round = 0; round < ${ROUNDS}; round++)
    for (const name of views) {
      const button = [...column().querySelectorAll('[aria-label="Documents view"] button')].find((b) => b.textContent === name);
      viewTimes.push(await timed(() => button.click(), drawn[name]));
    }
  recording = false;
  return { strokes, views: viewTimes, frames };
})()`;

function summary(values: number[]): string {
  const sorted = [...values].sort((a, b) => a - b);
  const at = (q: number) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))]!;
  return `median ${at(0.5).toFixed(1)} ms, p95 ${at(0.95).toFixed(1)} ms, max ${sorted.at(-1)!.toFixed(1)} ms`;
}

function report(label: string, measured: Measured) {
  const over = (ms: number) => measured.frames.filter((gap) => gap > ms).length;
  console.log(label);
  console.log(
    `  keystroke to next paint: ${summary(measured.strokes.map((s) => s.painted))} (${measured.strokes.length} keystrokes)`,
  );
  console.log(`  keystroke to the list painted: ${summary(measured.strokes.map((s) => s.settled))}`);
  console.log(
    `  view click to next paint: ${summary(measured.views.map((s) => s.painted))} (${measured.views.length} switches)`,
  );
  console.log(`  view click to the view painted: ${summary(measured.views.map((s) => s.settled))}`);
  console.log(
    `  frame gaps: ${summary(measured.frames)}; ${over(50)} over 50 ms, ${over(33.4)} over two frames, of ${measured.frames.length}`,
  );
}

async function chromiumPage(browser: Awaited<ReturnType<typeof launchBrowser>>): Promise<Page> {
  const context = await browser.newContext({
    viewport: { width: 1400, height: 900 },
    serviceWorkers: 'block',
  });
  await signInAs(context, 'u-attorney');
  const page = await context.newPage();
  await page.goto(`${CLIENT}${TAB}`);
  await page.waitForFunction(FOLDERS_SHOWN, undefined, { timeout: 60_000 });
  return page;
}

/** The steps with what the search box shows after each, read in a page of its own. */
async function calibrated(): Promise<Step[]> {
  const browser = await launchBrowser();
  const steps = keystrokes();
  const counts = await (await chromiumPage(browser)).evaluate<(string | null)[]>(calibrate(steps));
  await browser.close();
  return steps.map((step, i) => ({ ...step, count: counts[i] }));
}

async function chromium(steps: Step[]) {
  const browser = await launchBrowser();
  const page = await chromiumPage(browser);
  report(
    'Chromium (headless, software rendering, 1400 by 900)',
    await page.evaluate<Measured>(script(steps)),
  );
  await browser.close();
}

async function desktop(steps: Step[]) {
  await onVirtualDisplay(async (display) => {
    const window = await DesktopWindow.launch(display);
    try {
      await window.signInAs('u-attorney', TAB);
      await window.waitFor(FOLDERS_SHOWN, 60_000);
      report(
        'desktop window (WebKitGTK under Xvfb, 1400 by 900)',
        await window.evaluate<Measured>(script(steps), 600_000),
      );
    } finally {
      await window.close();
    }
  });
}

process.env.DEVBACKEND_LARGE_CASE = `${CASE_ID}:${DOCUMENTS}`;
const teardown = await setup();
try {
  const steps = await calibrated();
  await chromium(steps);
  await desktop(steps);
} finally {
  await teardown();
}
