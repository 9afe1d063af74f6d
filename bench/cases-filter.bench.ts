// The cases page in headless Chromium against the local backend seeded with 5,000 cases: the
// first render, the time from a keystroke in the search field to the next paint, and long tasks
// while scrolling; for the grid (1400 px) and the card list (767 px). The page reads its usual
// 500 cases; the stress runs answer its list request with all 5,000. Needs `dist/` built for the
// backend's port (make bench builds it).
import type { Page } from 'playwright-core';
import setup from '../e2e/support/global-setup';
import { launchBrowser } from '../e2e/support/browser';
import { CLIENT } from '../e2e/support/ports';
import { signInAs } from '../e2e/support/session';

const STRESS_SIZE = 5000;
const KEYSTROKES = 'ortega';
const ROUNDS = 4;
const FIRST_CASE = '[role="table"] a[href^="/cases/"], section[aria-label] li button';

// Installed before the page's scripts (so it must stand alone): marks for every keystroke in the
// search field, the first paint that shows a case, and long tasks.
function instrument(firstCase: string) {
  const strokes: { reached: number; processed: number; painted: number }[] = [];
  const longTasks: number[] = [];
  const bench = { strokes, longTasks, firstCase: null as number | null };
  (window as unknown as { __bench: typeof bench }).__bench = bench;
  new PerformanceObserver((list) => {
    for (const entry of list.getEntries()) longTasks.push(entry.duration);
  }).observe({ type: 'longtask', buffered: true });

  // Runs after the next frame has been painted.
  const afterPaint = (done: () => void) =>
    requestAnimationFrame(() => {
      const channel = new MessageChannel();
      channel.port1.onmessage = done;
      channel.port2.postMessage(0);
    });

  let stroke: { at: number; reached: number | null; processed: number | null } | null = null;
  addEventListener(
    'keydown',
    (event) => {
      if ((event.target as HTMLElement).getAttribute?.('aria-label') !== 'Search cases') return;
      const current = {
        at: event.timeStamp,
        reached: null as number | null,
        processed: null as number | null,
      };
      stroke = current;
      afterPaint(() =>
        strokes.push({
          reached: (current.reached ?? current.at) - current.at,
          processed: (current.processed ?? performance.now()) - current.at,
          painted: performance.now() - current.at,
        }),
      );
    },
    true,
  );
  // The input event as it reaches the window, before React's listener on the root ...
  addEventListener(
    'input',
    () => {
      if (stroke && stroke.reached === null) stroke.reached = performance.now();
    },
    true,
  );
  // ... and after it: React renders a discrete update in a microtask right after its listener.
  addEventListener('input', () => {
    if (stroke && stroke.processed === null) stroke.processed = performance.now();
  });

  const seen = new MutationObserver(() => {
    if (!document.querySelector(firstCase)) return;
    seen.disconnect();
    afterPaint(() => (bench.firstCase = performance.now()));
  });
  seen.observe(document, { childList: true, subtree: true });
}

interface BenchState {
  strokes: { reached: number; processed: number; painted: number }[];
  longTasks: number[];
  firstCase: number | null;
}

const state = (page: Page) => page.evaluate(() => (window as unknown as { __bench: BenchState }).__bench);

function summary(values: number[]): string {
  const sorted = [...values].sort((a, b) => a - b);
  const at = (q: number) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))]!;
  return `median ${at(0.5).toFixed(1)} ms, p95 ${at(0.95).toFixed(1)} ms, max ${sorted.at(-1)!.toFixed(1)} ms`;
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

/** Wheels down and back up over the element, and gives the long tasks that came meanwhile. */
async function scrollOver(page: Page, selector: string): Promise<number[]> {
  // Whatever the typing left to render finishes first: this measures the scrolling alone.
  await page.waitForTimeout(1500);
  const before = (await state(page)).longTasks.length;
  await page.locator(selector).first().hover();
  for (let i = 0; i < 40; i++) {
    await page.mouse.wheel(0, i < 20 ? 500 : -500);
    await page.waitForTimeout(50);
  }
  return (await state(page)).longTasks.slice(before);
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
  const listAnswered = await page.evaluate(
    () =>
      performance
        .getEntriesByType('resource')
        .filter((entry) => entry.name.includes('/api/cases?'))
        .map((entry) => (entry as PerformanceResourceTiming).responseEnd)
        .at(-1) ?? 0,
  );
  const { firstCase } = await state(page);

  await typeAndErase(page);
  const { strokes } = await state(page);

  let scrollTasks: number[];
  if (view === 'grid') {
    // A page of 100 rows with every group open.
    await page.getByRole('combobox', { name: 'Page size' }).selectOption('100');
    for (const toggle of await page
      .locator('[role="table"] button[aria-expanded="false"]:not([aria-label])')
      .all())
      if (await toggle.isVisible()) await toggle.click();
    scrollTasks = await scrollOver(page, '[role="table"] [role="row"] >> nth=3');
  } else {
    scrollTasks = await scrollOver(page, 'section[aria-label] li');
  }

  console.log(`${view}, ${size.toLocaleString('en-US')} cases`);
  console.log(
    `  first render: painted ${firstCase!.toFixed(0)} ms after navigation, ${(firstCase! - listAnswered).toFixed(0)} ms after the list arrived`,
  );
  console.log(
    `  keystroke to next paint: ${summary(strokes.map((s) => s.painted))} (${strokes.length} keystrokes)`,
  );
  console.log(`    of it, input event to rendered: ${summary(strokes.map((s) => s.processed - s.reached))}`);
  console.log(
    `  long tasks while scrolling: ${scrollTasks.length}${scrollTasks.length ? `, longest ${Math.max(...scrollTasks).toFixed(0)} ms` : ''}`,
  );
  await browser.close();
}

process.env.DEVBACKEND_PORTFOLIO_SIZE = String(STRESS_SIZE);
const teardown = await setup();
try {
  for (const view of ['grid', 'card list'] as const)
    for (const size of [500, STRESS_SIZE]) await run(view, size);
} finally {
  await teardown();
}
