// A report run over a 5,000-case portfolio in headless Chromium: how long after its answer the
// table is on screen, long tasks while scrolling through it, and how long Copy and CSV take.
// Needs `dist/` built for the backend's port (make bench builds it).
import type { Page } from 'playwright-core';
import setup from '../e2e/support/global-setup';
import { launchBrowser } from '../e2e/support/browser';
import { CLIENT } from '../e2e/support/ports';
import { signInAs } from '../e2e/support/session';

const STRESS_SIZE = 5000;
const ROUNDS = 3;

interface BenchState {
  longTasks: { at: number; duration: number }[];
  tableShown: number | null;
  copy: number[];
  csv: number[];
}

// Installed before the page's scripts (so it must stand alone): long tasks, the first painted
// frame that shows a row of the table, and the time from a press of Copy or CSV to the
// clipboard write settling or the download starting.
function instrument() {
  const bench: BenchState = { longTasks: [], tableShown: null, copy: [], csv: [] };
  (window as unknown as { __bench: BenchState }).__bench = bench;
  new PerformanceObserver((list) => {
    for (const entry of list.getEntries())
      bench.longTasks.push({ at: entry.startTime, duration: entry.duration });
  }).observe({ type: 'longtask', buffered: true });

  const afterPaint = (done: () => void) =>
    requestAnimationFrame(() => {
      const channel = new MessageChannel();
      channel.port1.onmessage = done;
      channel.port2.postMessage(0);
    });
  const seen = new MutationObserver(() => {
    if (!document.querySelector('.report-print-area tbody tr[data-index]')) return;
    seen.disconnect();
    afterPaint(() => (bench.tableShown = performance.now()));
  });
  seen.observe(document, { childList: true, subtree: true });

  let pressed = 0;
  addEventListener(
    'click',
    (event) => {
      if ((event.target as Element).closest?.('button')) pressed = event.timeStamp;
    },
    true,
  );
  const write = navigator.clipboard.writeText.bind(navigator.clipboard);
  navigator.clipboard.writeText = (text: string) =>
    write(text).finally(() => bench.copy.push(performance.now() - pressed));
  const click = HTMLAnchorElement.prototype.click;
  HTMLAnchorElement.prototype.click = function (this: HTMLAnchorElement) {
    if (this.download) bench.csv.push(performance.now() - pressed);
    return click.call(this);
  };
}

const state = (page: Page) => page.evaluate(() => (window as unknown as { __bench: BenchState }).__bench);

function summary(values: number[]): string {
  const sorted = [...values].sort((a, b) => a - b);
  return `median ${sorted[Math.floor(sorted.length / 2)]!.toFixed(0)} ms, max ${sorted.at(-1)!.toFixed(0)} ms`;
}

async function round() {
  const browser = await launchBrowser();
  const context = await browser.newContext({
    viewport: { width: 1400, height: 900 },
    serviceWorkers: 'block',
    permissions: ['clipboard-read', 'clipboard-write'],
  });
  await signInAs(context, 'u-admin');
  // The script runner names functions through a helper of its own; the page needs it too.
  await context.addInitScript('window.__name = (fn) => fn;');
  await context.addInitScript(instrument);
  const page = await context.newPage();
  await page.goto(`${CLIENT}/reports`);
  const answered = page.waitForResponse((r) => r.url().endsWith('/api/reports/portfolio-exposure/run'), {
    timeout: 120_000,
  });
  await page.getByRole('button', { name: 'Run report' }).click();
  const response = await answered;
  const bytes = (await response.body()).length;
  await page.waitForFunction(
    () => (window as unknown as { __bench: BenchState }).__bench.tableShown !== null,
    undefined,
    {
      timeout: 60_000,
    },
  );
  const answerEnd = await page.evaluate(
    () =>
      (performance.getEntriesByType('resource') as PerformanceResourceTiming[])
        .filter((entry) => entry.name.endsWith('/run'))
        .at(-1)!.responseEnd,
  );
  const { tableShown, longTasks: atShow } = await state(page);
  const rows = await page.getByText(/^[\d,]+ rows$/).innerText();

  // Scrolling alone: whatever the answer left to do is over first.
  await page.waitForTimeout(1500);
  const before = (await state(page)).longTasks.length;
  await page.locator('.report-print-area tbody tr[data-index]').nth(3).hover();
  for (let i = 0; i < 60; i++) {
    await page.mouse.wheel(0, i < 40 ? 500 : -750);
    await page.waitForTimeout(50);
  }
  const scrolling = (await state(page)).longTasks.slice(before);

  for (let i = 0; i < 3; i++) {
    await page.getByRole('button', { name: 'Copy' }).click();
    await page.waitForFunction(
      (n) => (window as unknown as { __bench: BenchState }).__bench.copy.length > n,
      i,
    );
    const download = page.waitForEvent('download');
    await page.getByRole('button', { name: 'CSV' }).click();
    await download;
  }
  const { copy, csv } = await state(page);
  await browser.close();
  return {
    rows,
    bytes,
    shownAfterAnswer: tableShown! - answerEnd,
    longestAtAnswer: Math.max(0, ...atShow.filter((t) => t.at >= answerEnd - 1).map((t) => t.duration)),
    scrolling: scrolling.map((t) => t.duration),
    copy,
    csv,
  };
}

process.env.DEVBACKEND_PORTFOLIO_SIZE = String(STRESS_SIZE);
const teardown = await setup();
try {
  const results = [];
  for (let i = 0; i < ROUNDS; i++) results.push(await round());
  const [first] = results;
  console.log(`portfolio exposure, ${first!.rows}, 12 columns, answer ${(first!.bytes / 1e6).toFixed(1)} MB`);
  console.log(`  table on screen after the answer: ${summary(results.map((r) => r.shownAfterAnswer))}`);
  console.log(
    `    longest task from the answer to the table: ${summary(results.map((r) => r.longestAtAnswer))}`,
  );
  const scrolling = results.flatMap((r) => r.scrolling);
  console.log(
    `  long tasks while scrolling: ${scrolling.length}${scrolling.length ? `, longest ${Math.max(...scrolling).toFixed(0)} ms` : ''}`,
  );
  console.log(`  Copy, press to clipboard written: ${summary(results.flatMap((r) => r.copy))}`);
  console.log(`  CSV, press to download started: ${summary(results.flatMap((r) => r.csv))}`);
} finally {
  await teardown();
}
