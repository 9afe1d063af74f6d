// The desktop window and Chromium in app mode (a window of its own, no browser chrome, as a user
// would start it) side by side on one virtual display: each opened the same way, signed in, with
// a script of the benchmark's own before the page's scripts, and driven through one small
// interface, so a benchmark times the same action in both and prints the ratio. Rounds alternate
// between the two, so both see the same load of the machine.
import { execFile, spawn, spawnSync, type ChildProcess } from 'node:child_process';
import { once } from 'node:events';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { promisify } from 'node:util';
import { chromium, type Browser, type Page } from 'playwright-core';
import { DesktopWindow, type VirtualDisplay } from '../../e2e/support/desktopWindow';
import { CLIENT } from '../../e2e/support/ports';
import { signInAs, type SeedUserId } from '../../e2e/support/session';

export type Engine = 'window' | 'chromium';

const CHROMIUM = process.env.CHROMIUM_PATH ?? '/usr/bin/chromium';
export const VIEWPORT = { width: 1400, height: 900 };
const run = promisify(execFile);

/** Where a rectangle of the page shows on the screen. */
export interface ScreenRect {
  x: number;
  y: number;
  width: number;
  height: number;
}

/** A page in one of the two engines, on the screen. */
export interface EngineSession {
  engine: Engine;
  /** A page expression's value (awaited when a promise), through JSON. */
  evaluate<T>(expression: string, timeoutMs?: number): Promise<T>;
  waitFor(expression: string, timeoutMs?: number): Promise<void>;
  /** The screen position of the page's viewport. */
  viewport: { x: number; y: number };
  /** The top-level X window, for the window system's tools. */
  windowId: string;
  /** The process started (the engine's others are its children). */
  pid: number;
  /** Chromium's page, for what only DevTools can do (handing a file input its files). */
  page?: Page;
  close(): Promise<void>;
}

export interface OpenOptions {
  user: SeedUserId;
  /** The client's path, `/cases` say. */
  path: string;
  /** Runs before the page's own scripts on every load. */
  bootstrap?: string;
  /** Resolves once the page shows what the benchmark needs. */
  ready: string;
  env?: Record<string, string>;
}

async function x(display: VirtualDisplay, ...args: string[]): Promise<string> {
  return (await run('xdotool', args, { env: { ...process.env, ...display.env } })).stdout;
}

/** Where the window's own area starts on the screen (xdotool counts the frame in twice). */
async function windowOrigin(display: VirtualDisplay, id: string): Promise<{ x: number; y: number }> {
  const { stdout } = await run('xwininfo', ['-id', id], { env: { ...process.env, ...display.env } });
  const at = (name: string) =>
    Number(new RegExp(`Absolute upper-left ${name}:\\s+(-?\\d+)`).exec(stdout)?.[1]);
  return { x: at('X'), y: at('Y') };
}

async function windowOf(display: VirtualDisplay, pid: number): Promise<string> {
  for (let tries = 0; ; tries++) {
    const found = await x(display, 'search', '--onlyvisible', '--pid', String(pid)).catch(() => '');
    const id = found.trim().split('\n')[0];
    if (id) return id;
    if (tries > 200) throw new Error(`no window of process ${pid}`);
    await new Promise((done) => setTimeout(done, 50));
  }
}

/** The process's top-level window, raised and focused; its id. */
export async function raiseWindowOf(display: VirtualDisplay, pid: number): Promise<string> {
  const windowId = await windowOf(display, pid);
  await x(display, 'windowactivate', '--sync', windowId);
  return windowId;
}

/** The desktop window at 1400 by 900, signed in, on the page. */
export async function openWindow(display: VirtualDisplay, options: OpenOptions): Promise<EngineSession> {
  const window = await DesktopWindow.launch(display, { env: options.env });
  try {
    if (options.bootstrap) {
      await window.protocol('Page.enable');
      await window.protocol('Page.setBootstrapScript', { source: options.bootstrap });
    }
    await window.signInAs(options.user, options.path);
    await window.waitFor(options.ready, 60_000);
    // While the inspector's page domain is on, WebKit repaints the whole view for every frame
    // (a 20-pixel change paints all 1400 by 900); a user's window never has it on. The script
    // has run by now, and the benchmarks load no other document.
    if (options.bootstrap) await window.protocol('Page.disable');
    const windowId = await raiseWindowOf(display, window.pid);
    return {
      engine: 'window',
      evaluate: (expression, timeoutMs) => window.evaluate(expression, timeoutMs),
      waitFor: (expression, timeoutMs) => window.waitFor(expression, timeoutMs),
      viewport: await windowOrigin(display, windowId),
      windowId,
      pid: window.pid,
      close: () => window.close(),
    };
  } catch (error) {
    await window.close();
    throw error;
  }
}

/** Its DevTools address, as Chromium prints it once it listens. */
function devtoolsAddress(child: ChildProcess): Promise<string> {
  return new Promise((resolve, reject) => {
    let text = '';
    child.stderr!.on('data', (chunk: Buffer) => {
      text = (text + chunk.toString()).slice(-10_000);
      const found = /DevTools listening on (ws:\/\/\S+)/.exec(text);
      if (found) resolve(found[1]!);
    });
    child.once('exit', (code) => reject(new Error(`Chromium exited (${code}) before it listened:\n${text}`)));
  });
}

/**
 * Chromium in app mode at the same viewport, signed in, on the page: Debian's own build with its
 * defaults (software compositing here, as no GPU is found), a fresh profile, driven through
 * DevTools.
 */
export async function openChromiumApp(display: VirtualDisplay, options: OpenOptions): Promise<EngineSession> {
  const profile = mkdtempSync(join(tmpdir(), 'velbrook-app-mode-'));
  // Its own caption takes part of the window's height; the window is grown by that below.
  const child = spawn(
    CHROMIUM,
    [
      '--app=data:text/html,<title>starting</title>',
      `--user-data-dir=${profile}`,
      '--remote-debugging-port=0',
      '--no-first-run',
      '--no-default-browser-check',
      '--disable-sync',
      '--disable-background-networking',
      '--disable-component-update',
      '--password-store=basic',
      // The machine's user is root here, which Chromium's sandbox refuses; without a test type
      // it says so in a bar over the page.
      '--no-sandbox',
      '--test-type',
      `--window-size=${VIEWPORT.width},${VIEWPORT.height}`,
      '--window-position=0,0',
    ],
    {
      env: { ...process.env, ...display.env, ...options.env },
      stdio: ['ignore', 'ignore', 'pipe'],
      detached: true,
    },
  );
  let browser: Browser | null = null;
  // Chromium's helper processes (its group) outlive it a moment, writing to the profile.
  const groupAlive = () => {
    try {
      process.kill(-child.pid!, 0);
      return true;
    } catch {
      return false;
    }
  };
  const close = async () => {
    await browser?.close().catch(() => undefined);
    if (child.exitCode === null && child.signalCode === null) {
      const exited = once(child, 'exit');
      child.kill('SIGTERM');
      await exited;
    }
    if (groupAlive()) process.kill(-child.pid!, 'SIGTERM');
    for (let tries = 0; groupAlive() && tries < 100; tries++)
      await new Promise((done) => setTimeout(done, 50));
    rmSync(profile, { recursive: true, force: true, maxRetries: 10, retryDelay: 100 });
  };
  try {
    browser = await chromium.connectOverCDP(await devtoolsAddress(child));
    const context = browser.contexts()[0]!;
    const page: Page = context.pages()[0] ?? (await context.waitForEvent('page'));
    await signInAs(context, options.user);
    if (options.bootstrap) await context.addInitScript(options.bootstrap);
    await fitViewport(page);
    await page.goto(`${CLIENT}${options.path}`);
    await page.waitForFunction(options.ready, undefined, { timeout: 60_000 });
    const windowId = await raiseWindowOf(display, child.pid!);
    const origin = await windowOrigin(display, windowId);
    const frame = await page.evaluate(() => ({
      left: (outerWidth - innerWidth) / 2,
      top: outerHeight - innerHeight,
    }));
    return {
      engine: 'chromium',
      evaluate: (expression, timeoutMs) => evaluateIn(page, expression, timeoutMs),
      waitFor: async (expression, timeoutMs = 120_000) => {
        await page.waitForFunction(expression, undefined, { timeout: timeoutMs, polling: 50 });
      },
      viewport: { x: origin.x + frame.left, y: origin.y + frame.top },
      windowId,
      pid: child.pid!,
      page,
      close,
    };
  } catch (error) {
    await close();
    throw error;
  }
}

/** Grows the window until its viewport is exactly the desktop window's. */
async function fitViewport(page: Page) {
  const session = await page.context().newCDPSession(page);
  const { windowId } = await session.send('Browser.getWindowForTarget');
  for (let tries = 0; tries < 20; tries++) {
    const inner = await page.evaluate(() => ({ width: innerWidth, height: innerHeight }));
    if (inner.width === VIEWPORT.width && inner.height === VIEWPORT.height) return;
    const { bounds } = await session.send('Browser.getWindowBounds', { windowId });
    await session.send('Browser.setWindowBounds', {
      windowId,
      bounds: {
        width: bounds.width! + VIEWPORT.width - inner.width,
        height: bounds.height! + VIEWPORT.height - inner.height,
      },
    });
    await page
      .waitForFunction(([w, h]) => innerWidth !== w || innerHeight !== h, [inner.width, inner.height], {
        timeout: 5_000,
      })
      .catch(() => undefined);
  }
  throw new Error('Chromium did not take the viewport size');
}

async function evaluateIn<T>(page: Page, expression: string, timeoutMs = 120_000): Promise<T> {
  const value = page.evaluate<string>(`(async () => JSON.stringify(await (${expression})))()`);
  const timer = new Promise<never>((_, reject) =>
    setTimeout(() => reject(new Error(`no answer in ${timeoutMs} ms`)), timeoutMs).unref(),
  );
  const text = await Promise.race([value, timer]);
  return (text === undefined ? undefined : JSON.parse(text)) as T;
}

export const OPENERS: Record<
  Engine,
  (display: VirtualDisplay, options: OpenOptions) => Promise<EngineSession>
> = {
  window: openWindow,
  chromium: openChromiumApp,
};

/** The engines a run measures: `BENCH_ENGINES=window` (or `chromium`) runs one alone. */
export function benchEngines(): Engine[] {
  const named = (process.env.BENCH_ENGINES ?? 'window,chromium').split(',');
  return (['window', 'chromium'] as const).filter((engine) => named.includes(engine));
}

/** Rounds per engine, `BENCH_ROUNDS` or the benchmark's own default. */
export function benchRounds(fallback: number): number {
  return Number(process.env.BENCH_ROUNDS) || fallback;
}

/**
 * Runs `round` for each engine in turn, `rounds` times (window, Chromium, window, …), and gives
 * each engine's results in order. The load average is read before every round.
 */
export async function alternate<T>(
  rounds: number,
  engines: Engine[],
  round: (engine: Engine, index: number) => Promise<T>,
): Promise<{ results: Record<Engine, T[]>; loads: number[] }> {
  const results: Record<Engine, T[]> = { window: [], chromium: [] };
  const loads: number[] = [];
  for (let index = 0; index < rounds; index++)
    for (const engine of engines) {
      loads.push(loadAverage());
      results[engine].push(await round(engine, index));
    }
  loads.push(loadAverage());
  return { results, loads };
}

/** The machine's one-minute load average. */
export function loadAverage(): number {
  const text = spawnSync('cat', ['/proc/loadavg'], { encoding: 'utf8' }).stdout;
  return Number(text.split(' ')[0]);
}

export function loadText(loads: number[]): string {
  return `load average ${Math.min(...loads).toFixed(1)} to ${Math.max(...loads).toFixed(1)}`;
}

export function quantile(values: number[], q: number): number {
  const sorted = [...values].sort((a, b) => a - b);
  if (!sorted.length) return NaN;
  return sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))]!;
}

export const median = (values: number[]) => quantile(values, 0.5);

const ms = (value: number) => (Number.isFinite(value) ? `${value.toFixed(1)} ms` : '—');

/** "median / p95" of a set of times. */
export function spread(values: number[]): string {
  return `${ms(median(values))} / ${ms(quantile(values, 0.95))} (${values.length})`;
}

/**
 * One line comparing a figure in the two engines: window, Chromium and the window's over
 * Chromium's, for the median and the 95th percentile.
 */
export function ratioLine(label: string, window: number[], chromium: number[]): string {
  const ratio = (q: number) => {
    const r = quantile(window, q) / quantile(chromium, q);
    return Number.isFinite(r) ? r.toFixed(2) : '—';
  };
  return `  ${label}: window ${spread(window)}, Chromium ${spread(chromium)}; ratio ${ratio(0.5)} / ${ratio(0.95)}`;
}

// Presses keys and reads their effect off the screen (desktop/bench/key_latency.cpp).
const KEY_LATENCY = process.env.KEY_LATENCY_TOOL ?? 'build/desktop/velbrook-key-latency';

export interface KeyOnScreen {
  /** When it was pressed, in epoch milliseconds (the clock of `performance.timeOrigin`). */
  pressedAt: number;
  /** Per rectangle, the time to its first change (NaN when it did not change within a second). */
  changed: number[];
}

/** Presses each key through the window system and times it to the first change of each rectangle. */
export async function keysToScreen(
  display: VirtualDisplay,
  rects: ScreenRect[],
  keys: string[],
): Promise<KeyOnScreen[]> {
  const { stdout } = await run(
    KEY_LATENCY,
    [...rects.map((r) => [r.x, r.y, r.width, r.height].map(Math.round).join(',')), '--', ...keys],
    { env: { ...process.env, ...display.env }, timeout: 60_000 + keys.length * 5_000 },
  );
  return stdout
    .trim()
    .split('\n')
    .map((line) => {
      const [, pressedAt, ...changed] = line.split(' ');
      return {
        pressedAt: Number(pressedAt),
        changed: changed.map((t) => (t === '-' ? NaN : Number(t))),
      };
    });
}

/** A page element's rectangle on the screen, shrunk by `inset` on every side. */
export async function elementOnScreen(
  session: EngineSession,
  selector: string,
  inset = 0,
): Promise<ScreenRect> {
  const box = await session.evaluate<{ left: number; top: number; width: number; height: number } | null>(
    `(() => { const e = document.querySelector(${JSON.stringify(selector)}); if (!e) return null; const r = e.getBoundingClientRect(); return { left: r.left, top: r.top, width: r.width, height: r.height }; })()`,
  );
  if (!box) throw new Error(`nothing on the page matches ${selector}`);
  return {
    x: session.viewport.x + box.left + inset,
    y: session.viewport.y + box.top + inset,
    width: Math.max(1, box.width - 2 * inset),
    height: Math.max(1, box.height - 2 * inset),
  };
}

/** Moves the pointer out of the page, so no hover changes what a benchmark reads. */
export async function parkPointer(display: VirtualDisplay): Promise<void> {
  await x(display, 'mousemove', '1900', '1060');
}
