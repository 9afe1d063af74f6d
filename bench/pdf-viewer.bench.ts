// The 300-page seeded transcript in the case sidecar's preview, in headless Chromium and in the
// desktop window: the time from its bytes arriving to the first page painted, and the page
// process's memory before and after scrolling through every page. Needs `dist/` built for the
// backend's port and `make desktop` for the window (make bench builds both).
import { readdirSync, readFileSync } from 'node:fs';
import type { Page } from 'playwright-core';
import { TRANSCRIPT_PAGES, SPECIMEN_CASE_ID } from '../devbackend/src/seed/specimens';
import { seedState } from '../devbackend/src/store/state';
import setup from '../e2e/support/global-setup';
import { launchBrowser } from '../e2e/support/browser';
import { DesktopWindow, onVirtualDisplay } from '../e2e/support/desktopWindow';
import { CLIENT } from '../e2e/support/ports';
import { signInAs } from '../e2e/support/session';

const ROUNDS = 5;
const transcript = seedState().documents.find((d) => d.generated_transcript)!;
const PREVIEW = `/cases/${SPECIMEN_CASE_ID}?sidecar=preview&doc=${transcript.id}`;

// Runs in the page (so it stands alone): watches for the document's bytes and the first drawn
// page, then moves the client's router to the preview.
const START = `(() => {
  const bench = { bytes: null, firstPage: null };
  window.__bench = bench;
  const afterPaint = (done) => requestAnimationFrame(() => {
    const channel = new MessageChannel();
    channel.port1.onmessage = done;
    channel.port2.postMessage(0);
  });
  new PerformanceObserver((list) => {
    for (const entry of list.getEntries())
      if (entry.name.includes('/document/${transcript.id}/content')) bench.bytes = entry.responseEnd;
  }).observe({ type: 'resource' });
  const seen = new MutationObserver(() => {
    if (!document.querySelector('[data-page-number="1"] canvas[data-drawn="true"]')) return;
    seen.disconnect();
    afterPaint(() => (bench.firstPage = performance.now()));
  });
  seen.observe(document, { subtree: true, childList: true, attributes: true, attributeFilter: ['data-drawn'] });
  history.pushState({}, '', ${JSON.stringify(PREVIEW)});
  dispatchEvent(new PopStateEvent('popstate'));
  return true;
})()`;

const READY = `window.__bench && window.__bench.firstPage !== null && window.__bench.bytes !== null`;
const RESULT = `(() => ({ firstPage: window.__bench.firstPage, bytes: window.__bench.bytes }))()`;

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

const median = (values: number[]) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)]!;
const mb = (kb: number) => `${(kb / 1024).toFixed(0)} MB`;

interface Driver {
  evaluate<T>(expression: string): Promise<T>;
  waitFor(expression: string): Promise<void>;
  /** The page process's resident memory, after a garbage collection of the page's heap. */
  memoryKb(): Promise<number>;
}

async function measure(label: string, open: () => Promise<Driver>, close: () => Promise<void>) {
  const firstPage: number[] = [];
  let memory = '';
  for (let round = 0; round < ROUNDS; round++) {
    const driver = await open();
    await driver.evaluate(START);
    await driver.waitFor(READY);
    const result = await driver.evaluate<{ firstPage: number; bytes: number }>(RESULT);
    firstPage.push(result.firstPage - result.bytes);
    if (round === ROUNDS - 1) {
      const figures = [mb(await driver.memoryKb())];
      let most = 0;
      let left = 0;
      for (const [from, to] of STRETCHES) {
        const scrolled = await driver.evaluate<{ most: number; left: number }>(scrollPages(from, to));
        most = Math.max(most, scrolled.most);
        left = scrolled.left;
        figures.push(mb(await driver.memoryKb()));
      }
      memory = `page process ${figures[0]} with the first page shown, then ${figures.slice(1).join(', ')} after pages 100, 200 and ${TRANSCRIPT_PAGES}; at most ${most} canvases at once, ${left} at the end`;
    }
    await close();
  }
  console.log(label);
  console.log(
    `  bytes arrived to first page painted: median ${median(firstPage).toFixed(0)} ms (${firstPage.map((t) => t.toFixed(0)).join(', ')})`,
  );
  console.log(`  ${memory}`);
}

async function chromium() {
  const browser = await launchBrowser();
  let page: Page | null = null;
  const cdpPid = async () => {
    const session = await browser.newBrowserCDPSession();
    const info = (await session.send('SystemInfo.getProcessInfo')) as {
      processInfo: { type: string; id: number }[];
    };
    return info.processInfo.filter((p) => p.type === 'renderer').map((p) => p.id);
  };
  await measure(
    'Chromium (headless, software rendering)',
    async () => {
      const context = await browser.newContext({
        viewport: { width: 1600, height: 1000 },
        serviceWorkers: 'block',
      });
      await signInAs(context, 'u-attorney');
      page = await context.newPage();
      await page.goto(`${CLIENT}/cases/${SPECIMEN_CASE_ID}`);
      await page.getByRole('banner').waitFor();
      return {
        evaluate: (expression) => page!.evaluate(expression),
        waitFor: (expression) =>
          page!.waitForFunction(expression, undefined, { timeout: 60_000 }).then(() => undefined),
        memoryKb: async () => {
          const session = await page!.context().newCDPSession(page!);
          await session.send('HeapProfiler.collectGarbage');
          await session.detach();
          return (await cdpPid()).reduce((sum, pid) => sum + rssKb(pid), 0);
        },
      };
    },
    async () => page!.context().close(),
  );
  await browser.close();
}

async function desktop() {
  await onVirtualDisplay(async (display) => {
    let window: DesktopWindow | null = null;
    await measure(
      'desktop window (WebKitGTK under Xvfb)',
      async () => {
        window = await DesktopWindow.launch(display);
        await window.signInAs('u-attorney', `/cases/${SPECIMEN_CASE_ID}`);
        await window.waitFor(`document.querySelector('h1') !== null`);
        const shell = (window as unknown as { process: { pid: number } }).process.pid;
        return {
          evaluate: (expression) => window!.evaluate(expression, 120_000),
          waitFor: (expression) => window!.waitFor(expression, 60_000),
          memoryKb: async () => {
            await (window as unknown as { call: (method: string, params: object) => Promise<unknown> }).call(
              'Heap.gc',
              {},
            );
            return childrenNamed(shell, 'WebKitWebProces').reduce((sum, pid) => sum + rssKb(pid), 0);
          },
        };
      },
      async () => window!.close(),
    );
  });
}

const teardown = await setup();
try {
  await chromium();
  await desktop();
} finally {
  await teardown();
}
