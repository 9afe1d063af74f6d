// The workflow run history of one case with 1,000 runs, in headless Chromium against the local
// backend: the time from the history's answer to the first painted frame with its rows, long
// tasks (over 50 ms) meanwhile, and long tasks while wheeling through all of it to the last run
// and back. The answer is made in the test, so the
// backend's own speed does not count. Needs `dist/` built for the backend's port (make bench
// builds it).
import type { Page } from 'playwright-core';
import setup from '../e2e/support/global-setup';
import { launchBrowser } from '../e2e/support/browser';
import { CLIENT } from '../e2e/support/ports';
import { signInAs } from '../e2e/support/session';

const RUNS = 1000;
const ROUNDS = 5;
const ROW = '[aria-label="Workflow runs"] > li';

const TEMPLATES = [
  'case_status_memo',
  'msj_240_1',
  'discovery_demand',
  'deposition_outline',
  'coverage_tender',
];

function runs(): unknown[] {
  const start = Date.parse('2026-11-30T12:00:00Z');
  return Array.from({ length: RUNS }, (_, i) => {
    const failed = i % 7 === 3;
    const at = new Date(start - i * 3_600_000).toISOString();
    return {
      run_id: 5000 - i,
      case_id: 12,
      template_id: TEMPLATES[i % TEMPLATES.length],
      status: failed ? 'failed' : 'complete',
      output: failed ? null : `DRAFT ${i}\n\n1. Text of the draft.`,
      error: failed ? 'Case law search timed out after 120 s.' : null,
      created_by: i % 4 === 0 ? 'system' : 'Dana Okoro',
      started_at: at,
      completed_at: at,
    };
  });
}

// Installed before the page's scripts (so it must stand alone): the first painted frame with
// rows, and long tasks with their start.
function instrument({ row }: { row: string }) {
  const bench = {
    rendered: null as number | null,
    longTasks: [] as { at: number; duration: number }[],
  };
  (window as unknown as { __bench: typeof bench }).__bench = bench;
  new PerformanceObserver((list) => {
    for (const entry of list.getEntries())
      bench.longTasks.push({ at: entry.startTime, duration: entry.duration });
  }).observe({ type: 'longtask', buffered: true });
  const afterPaint = (done: (at: number) => void) =>
    requestAnimationFrame(() => {
      const channel = new MessageChannel();
      channel.port1.onmessage = () => done(performance.now());
      channel.port2.postMessage(0);
    });
  const seen = new MutationObserver(() => {
    if (!document.querySelector(row)) return;
    seen.disconnect();
    afterPaint((at) => (bench.rendered = at));
  });
  seen.observe(document, { childList: true, subtree: true });
}

interface BenchState {
  rendered: number | null;
  longTasks: { at: number; duration: number }[];
}
const state = (page: Page) => page.evaluate(() => (window as unknown as { __bench: BenchState }).__bench);

async function round(body: string) {
  const browser = await launchBrowser();
  const context = await browser.newContext({
    viewport: { width: 1400, height: 900 },
    serviceWorkers: 'block',
  });
  await signInAs(context, 'u-attorney');
  await context.addInitScript('window.__name = (fn) => fn;');
  await context.addInitScript(instrument, { row: ROW });
  await context.route(
    (url) => url.pathname === '/api/workflows/runs',
    (route) => route.fulfill({ status: 200, contentType: 'application/json', body }),
  );
  const page = await context.newPage();
  await page.goto(`${CLIENT}/cases/12?tab=Modules`);
  await page.waitForFunction(
    () => (window as unknown as { __bench: BenchState }).__bench.rendered !== null,
    undefined,
    {
      timeout: 60_000,
    },
  );
  const answered = await page.evaluate(
    () =>
      performance
        .getEntriesByType('resource')
        .filter((entry) => new URL(entry.name).pathname === '/api/workflows/runs')
        .map((entry) => (entry as PerformanceResourceTiming).responseEnd)
        .at(-1) ?? 0,
  );
  const drawn = await state(page);
  const rendered = drawn.rendered! - answered;
  const renderTasks = drawn.longTasks
    .filter((t) => t.at >= answered && t.at <= drawn.rendered!)
    .map((t) => t.duration);

  // Whatever else the page loads settles first: this measures the scrolling alone.
  await page.waitForTimeout(1500);
  const before = (await state(page)).longTasks.length;
  await page.locator(ROW).first().hover();
  // 1,000 rows of about 53 px: 70 turns of 800 px reach the last run.
  for (let i = 0; i < 140; i++) {
    await page.mouse.wheel(0, i < 70 ? 800 : -800);
    await page.waitForTimeout(50);
    if (i === 69) await page.locator(`${ROW}[aria-posinset="${RUNS}"]`).waitFor();
  }
  const scrollTasks = (await state(page)).longTasks.slice(before).map((t) => t.duration);
  await browser.close();
  return { rendered, renderTasks, scrollTasks };
}

const teardown = await setup();
try {
  const body = JSON.stringify(runs());
  const results = [];
  for (let i = 0; i < ROUNDS; i++) results.push(await round(body));
  const figures = (values: number[]) => {
    const sorted = [...values].sort((a, b) => a - b);
    return `median ${sorted[Math.floor(sorted.length / 2)]!.toFixed(0)} ms, max ${sorted.at(-1)!.toFixed(0)} ms (${values.map((t) => t.toFixed(0)).join(', ')})`;
  };
  const tasks = (values: number[]) =>
    `${values.length}${values.length ? `, longest ${Math.max(...values).toFixed(0)} ms` : ''}`;
  console.log(`run history, ${RUNS.toLocaleString('en-US')} runs, ${ROUNDS} rounds`);
  console.log(`  answer to painted rows: ${figures(results.map((r) => r.rendered))}`);
  console.log(`  long tasks while drawing: ${tasks(results.flatMap((r) => r.renderTasks))}`);
  console.log(`  long tasks while scrolling: ${tasks(results.flatMap((r) => r.scrollTasks))}`);
} finally {
  await teardown();
}
