// The cases page against the local backend seeded with 5,000 cases, in headless Chromium and in
// the desktop window (WebKitGTK under Xvfb, typed into and wheeled through the window system):
// the first render, the time from a keystroke in the search field to the next paint, and long
// tasks (Chromium only; WebKit reports none) and the gaps between animation frames while
// scrolling; for the grid (1400 px) and, in Chromium, the card list (767 px). The page reads its
// usual 500 cases; the stress runs answer its list request with all 5,000. Needs `dist/` built
// for the backend's port and `make desktop` for the window (make bench builds both).
import { execFile } from 'node:child_process';
import { promisify } from 'node:util';
import type { Page } from 'playwright-core';
import setup from '../e2e/support/global-setup';
import { launchBrowser } from '../e2e/support/browser';
import { DesktopWindow, onVirtualDisplay, VirtualDisplay } from '../e2e/support/desktopWindow';
import { CLIENT } from '../e2e/support/ports';
import { signInAs } from '../e2e/support/session';

const STRESS_SIZE = 5000;
// `CASES_BENCH_ENGINES=window` (or `chromium`) runs one engine's part alone.
const ENGINES = (process.env.CASES_BENCH_ENGINES ?? 'chromium,window').split(',');
// `CASES_BENCH_SIZES=500` leaves the stress size out.
const SIZES = (process.env.CASES_BENCH_SIZES ?? `500,${STRESS_SIZE}`).split(',').map(Number);
const KEYSTROKES = 'ortega';
const ROUNDS = 8;
const FIRST_CASE = '[role="table"] a[href^="/cases/"], section[aria-label] li button';

// Installed before the page's scripts (so it must stand alone): marks for every keystroke in the
// search field (its next paint, and the paint after the grid has followed it: the grid follows
// in the background, so the two can differ), the first paint that shows a case, long tasks and
// the gaps between animation frames.
function instrument(firstCase: string) {
  // Types go when the function is sent to the page, so the report's own one serves here too.
  type PageStroke = Stroke & { at: number };
  const strokes: PageStroke[] = [];
  const longTasks: number[] = [];
  const frameGaps: number[] = [];
  const bench = { strokes, longTasks, frameGaps, firstCase: null as number | null };
  (window as unknown as { __bench: typeof bench }).__bench = bench;
  if (PerformanceObserver.supportedEntryTypes?.includes('longtask'))
    new PerformanceObserver((list) => {
      for (const entry of list.getEntries()) longTasks.push(entry.duration);
    }).observe({ type: 'longtask', buffered: true });
  let lastFrame = 0;
  const frame = (now: number) => {
    if (lastFrame) frameGaps.push(now - lastFrame);
    lastFrame = now;
    requestAnimationFrame(frame);
  };
  requestAnimationFrame(frame);

  // Runs after the next frame has been painted.
  const afterPaint = (done: () => void) =>
    requestAnimationFrame(() => {
      const channel = new MessageChannel();
      channel.port1.onmessage = done;
      channel.port2.postMessage(0);
    });

  let stroke: PageStroke | null = null;
  addEventListener(
    'keydown',
    (event) => {
      const field = event.target as HTMLInputElement;
      if (field.getAttribute?.('aria-label') !== 'Search cases') return;
      const current: PageStroke = {
        at: event.timeStamp,
        from: field.value,
        to: field.value,
        reached: null,
        processed: null,
        painted: null,
        gridPainted: null,
      };
      stroke = current;
      strokes.push(current);
      afterPaint(() => (current.painted = performance.now() - current.at));
    },
    true,
  );
  // The input event as it reaches the window, before React's listener on the root ...
  addEventListener(
    'input',
    () => {
      if (stroke && stroke.reached === null) stroke.reached = performance.now() - stroke.at;
    },
    true,
  );
  // ... and after it: React renders a discrete update in a microtask right after its listener.
  addEventListener('input', (event) => {
    if (stroke && stroke.processed === null) {
      stroke.processed = performance.now() - stroke.at;
      stroke.to = (event.target as HTMLInputElement).value;
    }
  });
  // The grid's first change after a keystroke, painted. A keystroke that changes nothing in the
  // grid has it at the keystroke's own paint.
  new MutationObserver((mutations) => {
    const current = stroke;
    if (!current || current.gridPainted !== null) return;
    const inGrid = mutations.some((m) => {
      const node = m.target.nodeType === 1 ? (m.target as Element) : m.target.parentElement;
      return node?.closest('.cases-grid');
    });
    if (!inGrid) return;
    current.gridPainted = -1;
    afterPaint(() => (current.gridPainted = performance.now() - current.at));
  }).observe(document, { childList: true, subtree: true, characterData: true, attributes: true });

  const seen = new MutationObserver(() => {
    if (!document.querySelector(firstCase)) return;
    seen.disconnect();
    afterPaint(() => (bench.firstCase = performance.now()));
  });
  seen.observe(document, { childList: true, subtree: true });
}

interface Stroke {
  from: string;
  to: string;
  reached: number | null;
  processed: number | null;
  painted: number | null;
  gridPainted: number | null;
}

interface BenchState {
  strokes: Stroke[];
  longTasks: number[];
  frameGaps: number[];
  firstCase: number | null;
}

const STATE = `window.__bench`;
// When the list's answer had arrived, on the page's clock.
const LIST_ANSWERED = `performance.getEntriesByType('resource').filter((e) => e.name.includes('/api/cases?')).map((e) => e.responseEnd).at(-1) ?? 0`;
const state = (page: Page) => page.evaluate(() => (window as unknown as { __bench: BenchState }).__bench);

function summary(values: number[]): string {
  if (!values.length) return 'none';
  const sorted = [...values].sort((a, b) => a - b);
  const at = (q: number) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))]!;
  return `median ${at(0.5).toFixed(1)} ms, p95 ${at(0.95).toFixed(1)} ms, max ${sorted.at(-1)!.toFixed(1)} ms`;
}

/** The figures of one view, as both engines report them. */
function report(
  label: string,
  firstCase: number,
  listAnswered: number,
  all: BenchState['strokes'],
  scrolling: { longTasks: number[] | null; frameGaps: number[] },
) {
  const strokes = all
    .filter((s) => s.painted !== null)
    .map((s) => ({
      ...s,
      painted: s.painted!,
      gridPainted: s.gridPainted !== null && s.gridPainted >= 0 ? s.gridPainted : s.painted!,
      handled: (s.processed ?? s.painted!) - (s.reached ?? 0),
    }));
  console.log(label);
  console.log(
    `  first render: painted ${firstCase.toFixed(0)} ms after navigation, ${(firstCase - listAnswered).toFixed(0)} ms after the list arrived`,
  );
  console.log(
    `  keystroke to next paint: ${summary(strokes.map((s) => s.painted))} (${strokes.length} keystrokes)`,
  );
  console.log(`    of it, input event to rendered: ${summary(strokes.map((s) => s.handled))}`);
  console.log(`  keystroke to the grid following it, painted: ${summary(strokes.map((s) => s.gridPainted))}`);
  // The slow ones bring rows back.
  const back = strokes.filter((s) => s.from === 'ort' && s.to === 'or');
  console.log(
    `    "ort" to "or": next paint ${summary(back.map((s) => s.painted))}; grid ${summary(back.map((s) => s.gridPainted))}`,
  );
  if (scrolling.longTasks)
    console.log(
      `  long tasks while scrolling: ${scrolling.longTasks.length}${scrolling.longTasks.length ? `, longest ${Math.max(...scrolling.longTasks).toFixed(0)} ms` : ''}`,
    );
  console.log(
    `  frame gaps while scrolling: ${summary(scrolling.frameGaps)}, ${scrolling.frameGaps.filter((g) => g > 50).length} over 50 ms`,
  );
}

async function typeAndErase(page: Page) {
  await page.getByRole('searchbox', { name: 'Search cases' }).click();
  for (let round = 0; round < ROUNDS; round++) {
    for (const key of [...KEYSTROKES, ...KEYSTROKES.split('').map(() => 'Backspace')]) {
      await page.keyboard.press(key);
      // Each keystroke settles before the next, as a person types.
      await page.waitForTimeout(120);
    }
  }
}

/** Wheels down and back up over the element; the long tasks and frame gaps meanwhile. */
async function scrollOver(
  page: Page,
  selector: string,
): Promise<{ longTasks: number[]; frameGaps: number[] }> {
  // Whatever the typing left to render finishes first: this measures the scrolling alone.
  await page.waitForTimeout(1500);
  const before = await state(page);
  await page.locator(selector).first().hover();
  for (let i = 0; i < 40; i++) {
    await page.mouse.wheel(0, i < 20 ? 500 : -500);
    await page.waitForTimeout(50);
  }
  const after = await state(page);
  return {
    longTasks: after.longTasks.slice(before.longTasks.length),
    frameGaps: after.frameGaps.slice(before.frameGaps.length),
  };
}

async function run(view: 'grid' | 'card list', size: number) {
  const browser = await launchBrowser();
  const width = view === 'grid' ? 1400 : 767;
  const context = await browser.newContext({ viewport: { width, height: 900 }, serviceWorkers: 'block' });
  await signInAs(context, 'u-admin');
  // The script runner names functions through a helper of its own; the page needs it too.
  await context.addInitScript('window.__name = (fn) => fn;');
  await context.addInitScript(instrument, FIRST_CASE);
  if (size > 500)
    await context.route('**/api/cases?*', (route) => {
      const url = new URL(route.request().url());
      url.searchParams.set('limit', String(size));
      return route.continue({ url: url.toString() });
    });
  const page = await context.newPage();
  await page.goto(`${CLIENT}/cases`);
  await page.waitForFunction(
    () => (window as unknown as { __bench: BenchState }).__bench.firstCase !== null,
    undefined,
    { timeout: 60_000 },
  );
  const listAnswered = await page.evaluate<number>(LIST_ANSWERED);
  const { firstCase } = await state(page);

  await typeAndErase(page);
  const { strokes } = await state(page);

  let scrolling: { longTasks: number[]; frameGaps: number[] };
  if (view === 'grid') {
    // A page of 100 rows with every group open.
    await page.getByRole('combobox', { name: 'Page size' }).selectOption('100');
    for (const toggle of await page
      .locator('[role="table"] button[aria-expanded="false"]:not([aria-label])')
      .all())
      if (await toggle.isVisible()) await toggle.click();
    scrolling = await scrollOver(page, '[role="table"] [role="row"] >> nth=3');
  } else {
    scrolling = await scrollOver(page, 'section[aria-label] li');
  }

  report(
    `Chromium (headless), ${view}, ${size.toLocaleString('en-US')} cases`,
    firstCase!,
    listAnswered,
    strokes,
    scrolling,
  );
  await browser.close();
}

const xdotool = promisify(execFile);
// Presses the keys and reads each one's effect off the screen (desktop/bench/key_latency.cpp).
const KEY_LATENCY = process.env.KEY_LATENCY_TOOL ?? 'build/desktop/velbrook-key-latency';

/** The grid in the desktop window, typed into and wheeled through the window system itself. */
async function desktopRun(display: VirtualDisplay, size: number) {
  const window = await DesktopWindow.launch(display);
  try {
    const x = (...args: string[]) => xdotool('xdotool', args, { env: { ...process.env, ...display.env } });
    const id = (await x('search', '--onlyvisible', '--pid', String(window.pid))).stdout
      .trim()
      .split('\n')[0]!;
    // Before the page's scripts on every load, as Chromium's init scripts are.
    const stress = `(() => {
      const fetch = window.fetch;
      window.fetch = (input, init) => {
        const url = typeof input === 'string' ? input : input.url;
        return url.includes('/api/cases?') ? fetch(url.replace(/limit=\\d+/, 'limit=${size}'), init) : fetch(input, init);
      };
    })();`;
    await window.protocol('Page.enable');
    await window.protocol('Page.setBootstrapScript', {
      source: `window.__name = (fn) => fn; (${instrument.toString()})(${JSON.stringify(FIRST_CASE)}); ${size > 500 ? stress : ''}`,
    });
    await window.signInAs('u-admin', '/cases');
    await window.waitFor(`${STATE}.firstCase !== null`, 60_000);
    const listAnswered = await window.evaluate<number>(LIST_ANSWERED);
    const { firstCase } = await window.evaluate<BenchState>(STATE);

    await window.evaluate(`(document.querySelector('input[aria-label="Search cases"]').focus(), true)`);
    await x('windowactivate', '--sync', id);
    // The rows' part of the screen: where a keystroke that changes the rows shows it.
    const geometry = (await x('getwindowgeometry', '--shell', id)).stdout;
    const at = (name: string) => Number(new RegExp(`${name}=(\\d+)`).exec(geometry)?.[1] ?? 0);
    const rows = await window.evaluate<{ left: number; top: number; bottom: number }>(
      `(() => { const r = document.querySelector('[role="table"] [role="rowgroup"]:nth-child(2)').parentElement.parentElement.getBoundingClientRect(); const head = document.querySelector('[role="table"] [role="rowgroup"]').getBoundingClientRect(); return { left: r.left, top: head.bottom, bottom: r.bottom }; })()`,
    );
    const keys = Array.from({ length: ROUNDS }, () => [
      ...KEYSTROKES,
      ...KEYSTROKES.split('').map(() => 'BackSpace'),
    ]).flat();
    // Each keystroke settles before the next, as a person types; the tool waits 150 ms.
    const { stdout } = await xdotool(
      KEY_LATENCY,
      [
        String(at('X') + Math.round(rows.left) + 40),
        String(at('Y') + Math.round(rows.top)),
        '600',
        String(Math.max(56, Math.min(450, Math.round(rows.bottom - rows.top)))),
        ...keys,
      ],
      { env: { ...process.env, ...display.env }, timeout: 600_000 },
    );
    const onScreen = stdout
      .trim()
      .split('\n')
      .map((line) => Number(line.split(' ')[1]));
    const { strokes } = await window.evaluate<BenchState>(STATE);
    const changed = onScreen.filter((ms) => Number.isFinite(ms));
    // "ort" to "or" is the tenth keystroke of each round.
    const back = onScreen.filter((ms, i) => i % 12 === 9 && Number.isFinite(ms));
    const screen = `  keystroke to the rows changed on the screen: ${summary(changed)} (${changed.length} of ${onScreen.length} keystrokes changed them); "ort" to "or": ${summary(back)}`;

    // A page of 100 rows with every group open, wheeled down and back up.
    await window.evaluate(`(() => {
      const pick = document.querySelector('nav[aria-label="Case list pages"] select');
      Object.getOwnPropertyDescriptor(HTMLSelectElement.prototype, 'value').set.call(pick, '100');
      pick.dispatchEvent(new Event('change', { bubbles: true }));
      for (const toggle of document.querySelectorAll('[role="table"] button[aria-expanded="false"]:not([aria-label])')) toggle.click();
      return true;
    })()`);
    await new Promise((done) => setTimeout(done, 1500));
    const before = (await window.evaluate<BenchState>(STATE)).frameGaps.length;
    await x('mousemove', '--window', id, '700', '500');
    for (let i = 0; i < 40; i++) {
      await x('click', i < 20 ? '5' : '4');
      await new Promise((done) => setTimeout(done, 50));
    }
    const frameGaps = (await window.evaluate<BenchState>(STATE)).frameGaps.slice(before);
    report(`desktop window, grid, ${size.toLocaleString('en-US')} cases`, firstCase!, listAnswered, strokes, {
      longTasks: null,
      frameGaps,
    });
    console.log(screen);
  } finally {
    await window.close();
  }
}

async function desktop() {
  await onVirtualDisplay(async (display) => {
    for (const size of SIZES) await desktopRun(display, size);
  });
}

process.env.DEVBACKEND_PORTFOLIO_SIZE = String(STRESS_SIZE);
const teardown = await setup();
try {
  if (ENGINES.includes('chromium'))
    for (const view of ['grid', 'card list'] as const) for (const size of SIZES) await run(view, size);
  if (ENGINES.includes('window')) await desktop();
} finally {
  await teardown();
}
