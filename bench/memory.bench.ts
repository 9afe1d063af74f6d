// Memory of the cases page (500 cases, as an administrator sees them) in the desktop window
// (WebKitGTK under Xvfb) and in headless Chromium: the proportional set size (PSS) of every
// process of each, after a garbage collection of the page's heap, and what the engine itself
// says the page holds (WebKit's inspector memory categories; Chromium's script heap). Needs
// `dist/` built for the e2e backend port and `make desktop` (make bench builds both);
// `MEMORY_BENCH_WINDOW_ONLY=1` leaves Chromium out, `DESKTOP_BINARY` runs another build.
import { readdirSync, readFileSync } from 'node:fs';
import type { Page } from 'playwright-core';
import setup from '../e2e/support/global-setup';
import { launchBrowser } from '../e2e/support/browser';
import { DesktopWindow, onVirtualDisplay } from '../e2e/support/desktopWindow';
import { CLIENT } from '../e2e/support/ports';
import { signInAs } from '../e2e/support/session';

const ROUNDS = Number(process.env.MEMORY_BENCH_ROUNDS) || 3;
// The page settles (the unread counts, fonts, the first idle work) before it is measured.
const SETTLE_MS = 3000;
const GRID_ROWS = `document.querySelectorAll('[role="table"][aria-label="Cases"] [role="row"] a[href^="/cases/"]').length > 0`;

const mib = (kb: number) => kb / 1024;
const fmt = (kb: number) => `${mib(kb).toFixed(0)} MiB`;

/**
 * A process's proportional set size in kB (its share of every page it maps, so a library other
 * programs of the machine also map counts for less), and the part of it no other process shares.
 */
function memoryKb(pid: number): { pss: number; own: number } {
  try {
    const rollup = readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8');
    const field = (name: string) => Number(new RegExp(`^${name}:\\s+(\\d+)`, 'm').exec(rollup)?.[1] ?? 0);
    return { pss: field('Pss'), own: field('Private_Clean') + field('Private_Dirty') };
  } catch {
    return { pss: 0, own: 0 };
  }
}

/** `root` and every process below it, by short name. */
function processTree(root: number): { pid: number; name: string }[] {
  const children = new Map<number, number[]>();
  const names = new Map<number, string>();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
      const ppid = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      names.set(Number(entry), /\((.*)\)/.exec(stat)?.[1] ?? '?');
      children.set(ppid, [...(children.get(ppid) ?? []), Number(entry)]);
    } catch {
      // A process that ended meanwhile.
    }
  }
  const out: { pid: number; name: string }[] = [];
  const walk = (pid: number) => {
    out.push({ pid, name: names.get(pid) ?? '?' });
    for (const child of children.get(pid) ?? []) walk(child);
  };
  walk(root);
  return out;
}

interface Round {
  total: number;
  own: number;
  byProcess: Record<string, number>;
  engine: Record<string, number>;
}

function report(label: string, rounds: Round[]) {
  const median = (values: number[]) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)]!;
  const pick = (f: (r: Round) => number | undefined) => median(rounds.map((r) => f(r) ?? 0));
  console.log(`${label} (median of ${rounds.length})`);
  console.log(
    `  PSS, all processes: ${fmt(pick((r) => r.total))} (${rounds.map((r) => fmt(r.total)).join(', ')}); of it private to them: ${fmt(pick((r) => r.own))}`,
  );
  const names = [...new Set(rounds.flatMap((r) => Object.keys(r.byProcess)))];
  console.log(`  by process: ${names.map((n) => `${n} ${fmt(pick((r) => r.byProcess[n]))}`).join(', ')}`);
  const kinds = [...new Set(rounds.flatMap((r) => Object.keys(r.engine)))];
  console.log(
    `  the engine's own count: ${kinds.map((k) => `${k} ${fmt(pick((r) => r.engine[k]))}`).join(', ')}`,
  );
}

async function desktop() {
  await onVirtualDisplay(async (display) => {
    const rounds: Round[] = [];
    for (let i = 0; i < ROUNDS; i++) {
      const window = await DesktopWindow.launch(display);
      try {
        await window.signInAs('u-admin', '/cases');
        await window.waitFor(GRID_ROWS, 60_000);
        await new Promise((done) => setTimeout(done, SETTLE_MS));
        await window.protocol('Heap.gc');
        // One sample of WebKit's own accounting of the page's memory.
        const categories = new Promise<{ type: string; size: number }[]>((resolve) => {
          // An update comes within a second or two; without one the categories stay out.
          const timer = setTimeout(() => (stop(), resolve([])), 20_000);
          const stop = window.onEvent((method, params) => {
            if (method !== 'Memory.trackingUpdate') return;
            stop();
            clearTimeout(timer);
            resolve((params.event as { categories: { type: string; size: number }[] }).categories);
          });
        });
        await window.protocol('Memory.startTracking');
        const engine: Record<string, number> = {};
        for (const { type, size } of await categories) engine[type] = size / 1024;
        await window.protocol('Memory.stopTracking');
        const byProcess: Record<string, number> = {};
        let total = 0;
        let own = 0;
        for (const { pid, name } of processTree(window.pid)) {
          const kb = memoryKb(pid);
          byProcess[name] = (byProcess[name] ?? 0) + kb.pss;
          total += kb.pss;
          own += kb.own;
        }
        rounds.push({ total, own, byProcess, engine });
      } finally {
        await window.close();
      }
    }
    report('desktop window (WebKitGTK under Xvfb), the cases page', rounds);
  });
}

async function chromium() {
  const rounds: Round[] = [];
  for (let i = 0; i < ROUNDS; i++) {
    const browser = await launchBrowser();
    try {
      const context = await browser.newContext({
        viewport: { width: 1400, height: 900 },
        serviceWorkers: 'block',
      });
      await signInAs(context, 'u-admin');
      const page: Page = await context.newPage();
      await page.goto(`${CLIENT}/cases`);
      await page.waitForFunction(GRID_ROWS, undefined, { timeout: 60_000 });
      await page.waitForTimeout(SETTLE_MS);
      const cdp = await context.newCDPSession(page);
      await cdp.send('HeapProfiler.collectGarbage');
      const heap = await cdp.send('Runtime.getHeapUsage');
      const session = await browser.newBrowserCDPSession();
      const info = (await session.send('SystemInfo.getProcessInfo')) as {
        processInfo: { type: string; id: number }[];
      };
      const byProcess: Record<string, number> = {};
      let total = 0;
      let own = 0;
      for (const { type, id } of info.processInfo) {
        const kb = memoryKb(id);
        byProcess[type] = (byProcess[type] ?? 0) + kb.pss;
        total += kb.pss;
        own += kb.own;
      }
      rounds.push({ total, own, byProcess, engine: { 'script heap used': heap.usedSize / 1024 } });
    } finally {
      await browser.close();
    }
  }
  report('Chromium (headless), the cases page', rounds);
}

process.env.DEVBACKEND_PORTFOLIO_SIZE = '5000';
const teardown = await setup();
try {
  if (!process.env.MEMORY_BENCH_WINDOW_ONLY) await chromium();
  await desktop();
} finally {
  await teardown();
}
