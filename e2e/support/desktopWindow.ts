// Runs the real desktop window (the built shell, which embeds the built client) under a virtual
// display of its own, and drives its page through WebKit's remote inspector: no test hook in the
// program. Needs `make desktop` (the e2e target builds it).
import { spawn, type ChildProcess } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { once } from 'node:events';
import WebSocket from 'ws';
import { PATIENCE_MS } from './patience';
import { loginAnswer, type SeedUserId } from './session';

export const DESKTOP_BINARY = process.env.DESKTOP_BINARY ?? 'build/desktop/velbrook';
export const LOCAL_ORIGIN = 'kestrin://localhost';

export const desktopBuilt = () => existsSync(DESKTOP_BINARY);

function freePort(): Promise<number> {
  return new Promise((resolve, reject) => {
    const server = createServer();
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const address = server.address();
      const port = typeof address === 'object' && address ? address.port : 0;
      server.close(() => resolve(port));
    });
  });
}

/** The first line a child writes on the given stream: how dbus-daemon and Xvfb say they are ready. */
function firstLine(child: ChildProcess, stream: NodeJS.ReadableStream): Promise<string> {
  return new Promise((resolve, reject) => {
    let text = '';
    const onData = (chunk: Buffer) => {
      text += chunk.toString();
      const end = text.indexOf('\n');
      if (end >= 0) {
        stream.off('data', onData);
        resolve(text.slice(0, end).trim());
      }
    };
    stream.on('data', onData);
    child.once('exit', (code) =>
      reject(new Error(`${child.spawnfile} exited (${code}) before it was ready`)),
    );
  });
}

async function until<T>(what: string, timeoutMs: number, probe: () => Promise<T | undefined>): Promise<T> {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const value = await probe().catch(() => undefined);
    if (value !== undefined) return value;
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}`);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

function stop(child: ChildProcess | undefined): Promise<void> {
  if (!child || child.exitCode !== null || child.signalCode !== null) return Promise.resolve();
  const exited = once(child, 'exit').then(() => undefined);
  child.kill('SIGTERM');
  return exited;
}

const DISPLAY_ATTEMPTS = 3;
// openbox claims the display within a second or two even on a loaded machine.
const WINDOW_MANAGER_MS = 30_000;

/** A virtual display with a session bus and a window manager, shared by the windows a file opens. */
export class VirtualDisplay {
  private children: ChildProcess[] = [];
  env: Record<string, string> = {};

  /**
   * Now and then, on a loaded machine, a new display never answers once openbox starts (every
   * client, xprop included, waits on it for good): such a display is dropped for a fresh one.
   */
  static async start(): Promise<VirtualDisplay> {
    for (let attempt = 1; ; attempt++) {
      const display = new VirtualDisplay();
      try {
        await display.boot();
        return display;
      } catch (error) {
        await display.stop();
        if (attempt === DISPLAY_ATTEMPTS) throw error;
      }
    }
  }

  private async boot() {
    // A session bus of our own, so the libraries do not start one tied to the display.
    const bus = spawn('/usr/bin/dbus-daemon', ['--session', '--nofork', '--print-address=1'], {
      stdio: ['ignore', 'pipe', 'inherit'],
    });
    this.children.push(bus);
    const busAddress = await firstLine(bus, bus.stdout!);
    const xvfb = spawn(
      '/usr/bin/Xvfb',
      ['-displayfd', '3', '-screen', '0', '1920x1080x24', '-nolisten', 'tcp'],
      {
        stdio: ['ignore', 'ignore', 'ignore', 'pipe'],
      },
    );
    this.children.push(xvfb);
    const number = await firstLine(xvfb, xvfb.stdio[3] as NodeJS.ReadableStream);
    this.env = { DISPLAY: `:${number}`, DBUS_SESSION_BUS_ADDRESS: busAddress, NO_AT_BRIDGE: '1' };
    const wm = spawn('/usr/bin/openbox', [], { stdio: 'ignore', env: { ...process.env, ...this.env } });
    this.children.push(wm);
    // openbox is ready once it has claimed the window-manager selection.
    await until('the window manager', WINDOW_MANAGER_MS, async () => {
      // Killed when it hangs on a display that does not answer; the next try asks again.
      const xprop = spawn('xprop', ['-root', '_NET_SUPPORTING_WM_CHECK'], {
        env: { ...process.env, ...this.env },
        stdio: ['ignore', 'pipe', 'ignore'],
        // One attempt's limit, not the wait's.
        // eslint-disable-next-line no-restricted-syntax
        timeout: 5_000,
      });
      let out = '';
      xprop.stdout.on('data', (c: Buffer) => (out += c.toString()));
      await once(xprop, 'exit');
      return out.includes('window id') ? true : undefined;
    });
  }

  async stop() {
    for (const child of this.children.reverse()) await stop(child);
    this.children = [];
  }
}

interface InspectorAnswer {
  id?: number;
  method?: string;
  params?: Record<string, unknown>;
  result?: {
    result?: { type?: string; value?: unknown; objectId?: string; description?: string };
    wasThrown?: boolean;
    dataURL?: string;
  };
  error?: { message?: string };
}

/** One run of the desktop window, driven through the inspector. */
export class DesktopWindow {
  private socket!: WebSocket;
  private target: string | null = null;
  private nextId = 1;
  private waiting = new Map<number, (answer: InspectorAnswer) => void>();
  private stderr = '';
  readonly dataHome: string;
  private ownsDataHome: boolean;

  private constructor(
    private process: ChildProcess,
    private port: number,
    dataHome: string,
    ownsDataHome: boolean,
    /** When the process was started, in epoch milliseconds (the clock of `performance.timeOrigin`). */
    readonly startedAt: number,
  ) {
    this.dataHome = dataHome;
    this.ownsDataHome = ownsDataHome;
    process.stderr?.on('data', (c: Buffer) => (this.stderr = (this.stderr + c.toString()).slice(-8000)));
  }

  /**
   * Starts the window on the display; `dataHome` keeps the profile across runs when given.
   * With `early` it returns as soon as the page can be driven, before its document has loaded.
   * `binary` starts another build of the shell (a benchmark's comparison).
   */
  static async launch(
    display: VirtualDisplay,
    options: { dataHome?: string; env?: Record<string, string>; early?: boolean; binary?: string } = {},
  ): Promise<DesktopWindow> {
    if (!desktopBuilt()) throw new Error(`${DESKTOP_BINARY} is missing: run \`make desktop\` first`);
    const port = await freePort();
    const dataHome = options.dataHome ?? mkdtempSync(join(tmpdir(), 'velbrook-data-'));
    const startedAt = Date.now();
    const child = spawn(options.binary ?? DESKTOP_BINARY, [], {
      stdio: ['ignore', 'ignore', 'pipe'],
      env: {
        ...process.env,
        ...display.env,
        XDG_DATA_HOME: dataHome,
        WEBKIT_INSPECTOR_HTTP_SERVER: `127.0.0.1:${port}`,
        ...options.env,
      },
    });
    const window = new DesktopWindow(child, port, dataHome, options.dataHome === undefined, startedAt);
    try {
      await window.connect(!options.early);
    } catch (error) {
      await window.close();
      throw new Error(`${(error as Error).message}\n${window.stderr}`);
    }
    return window;
  }

  /** The shell's process id (the web view's processes are its children). */
  get pid(): number {
    return this.process.pid ?? 0;
  }

  private async connect(untilLoaded: boolean) {
    // The inspector server crashes the program when a socket opens before the page has its first
    // address, so wait for the page to be listed first.
    await until('the page in the inspector listing', PATIENCE_MS, async () => {
      if (this.process.exitCode !== null) throw new Error('exited');
      // Bounded: a listing that never comes is asked for again until the patience runs out.
      const listing = await fetch(`http://127.0.0.1:${this.port}/`, {
        signal: AbortSignal.timeout(5_000),
      }).then((r) => r.text());
      return listing.includes(`class="targeturl">${LOCAL_ORIGIN}`) ? true : undefined;
    });
    this.socket = new WebSocket(`ws://127.0.0.1:${this.port}/socket/1/1/WebPage`);
    this.socket.on('message', (data) => this.onMessage(String(data)));
    await Promise.race([
      once(this.socket, 'open'),
      new Promise((_, reject) =>
        setTimeout(() => reject(new Error('the inspector socket did not open')), PATIENCE_MS).unref(),
      ),
    ]);
    await until('the page target', PATIENCE_MS, async () => this.target ?? undefined);
    if (untilLoaded) await this.waitFor('document.readyState === "complete"');
  }

  private onMessage(text: string) {
    let message: { method?: string; params?: Record<string, unknown> };
    try {
      message = JSON.parse(text);
    } catch {
      return;
    }
    const params = message.params ?? {};
    if (message.method === 'Target.targetCreated') {
      const info = params.targetInfo as { type?: string; targetId?: string } | undefined;
      if (info?.type === 'page' && info.targetId) this.target = info.targetId;
    } else if (message.method === 'Target.targetDestroyed') {
      if (params.targetId === this.target) this.target = null;
    } else if (message.method === 'Target.dispatchMessageFromTarget') {
      let inner: InspectorAnswer;
      try {
        inner = JSON.parse(String(params.message));
      } catch {
        return;
      }
      if (inner.id !== undefined) {
        this.waiting.get(inner.id)?.(inner);
        this.waiting.delete(inner.id);
      } else if (inner.method) {
        for (const listener of this.listeners) listener(inner.method, inner.params ?? {});
      }
    }
  }

  private listeners = new Set<(method: string, params: Record<string, unknown>) => void>();

  /** Hears the page's inspector events (of the domains `protocol` enabled) until the returned stop. */
  onEvent(listener: (method: string, params: Record<string, unknown>) => void): () => void {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  }

  /** Sends one inspector command to the page and gives its result; throws with its error. */
  async protocol<T = Record<string, unknown>>(
    method: string,
    params: Record<string, unknown> = {},
  ): Promise<T> {
    const answer = await this.call(method, params);
    if (answer.error) throw new Error(`${method}: ${answer.error.message}`);
    return answer.result as T;
  }

  private async call(
    method: string,
    params: Record<string, unknown>,
    timeoutMs = PATIENCE_MS,
  ): Promise<InspectorAnswer> {
    const target = await until('the page target', PATIENCE_MS, async () => this.target ?? undefined);
    const id = this.nextId++;
    const answer = new Promise<InspectorAnswer>((resolve, reject) => {
      const timer = setTimeout(() => {
        this.waiting.delete(id);
        reject(new Error(`${method} got no answer in ${timeoutMs} ms`));
      }, timeoutMs);
      this.waiting.set(id, (a) => {
        clearTimeout(timer);
        resolve(a);
      });
    });
    this.socket.send(
      JSON.stringify({
        id,
        method: 'Target.sendMessageToTarget',
        params: { targetId: target, message: JSON.stringify({ id, method, params }) },
      }),
    );
    return answer;
  }

  /**
   * The value of a page expression (awaited when it is a promise), passed through JSON. Throws
   * with the page's message when the expression throws or its promise rejects. With
   * `userGesture` the expression runs as if the user had just clicked, as the clipboard needs.
   */
  async evaluate<T = unknown>(
    expression: string,
    timeoutMs = PATIENCE_MS,
    { userGesture = false }: { userGesture?: boolean } = {},
  ): Promise<T> {
    // A plain value comes back at once (so a navigation the expression starts cannot lose it);
    // only a promise is awaited.
    const started = await this.call('Runtime.evaluate', {
      expression: `(() => { const v = (${expression}); return v && typeof v.then === 'function' ? Promise.resolve(v).then((x) => JSON.stringify(x)) : JSON.stringify(v); })()`,
      emulateUserGesture: userGesture,
    });
    let result = started.result;
    if (result && !result.wasThrown && result.result?.type === 'object' && result.result.objectId) {
      const settled = await this.call(
        'Runtime.awaitPromise',
        { promiseObjectId: result.result.objectId, returnByValue: true },
        timeoutMs,
      );
      if (settled.error) throw new Error(`page threw: ${settled.error.message}`);
      result = settled.result;
    }
    if (!result || result.wasThrown) {
      throw new Error(`page threw: ${result?.result?.description ?? JSON.stringify(started)}`);
    }
    const value = result.result?.value;
    return (typeof value === 'string' ? JSON.parse(value) : undefined) as T;
  }

  /** Waits until a page expression is truthy: an observable state, never a fixed pause. */
  async waitFor(expression: string, timeoutMs = PATIENCE_MS): Promise<void> {
    await until(expression, timeoutMs, async () =>
      (await this.evaluate<boolean>(`Boolean(${expression})`, timeoutMs)) ? true : undefined,
    );
  }

  /** The page's viewport as WebKit paints it, as PNG bytes. */
  async screenshot(): Promise<Buffer> {
    const { width, height } = await this.evaluate<{ width: number; height: number }>(
      '({ width: innerWidth, height: innerHeight })',
    );
    const answer = await this.call('Page.snapshotRect', {
      x: 0,
      y: 0,
      width,
      height,
      coordinateSystem: 'Viewport',
    });
    const url = answer.result?.dataURL;
    if (!url?.startsWith('data:image/png;base64,')) {
      throw new Error(`no snapshot: ${answer.error?.message ?? JSON.stringify(answer).slice(0, 200)}`);
    }
    return Buffer.from(url.slice(url.indexOf(',') + 1), 'base64');
  }

  /** Stores a seeded user's session where the client keeps it and opens `path` signed in. */
  async signInAs(id: SeedUserId, path = '/'): Promise<void> {
    const session = JSON.stringify(await loginAnswer(id));
    // The document left behind is marked: opening the path it already shows, the wait would
    // otherwise end on it before the new one has begun.
    await this.evaluate(
      `(window.__leftForSignIn = true, localStorage.setItem('kestrin_session', ${JSON.stringify(session)}), setTimeout(() => location.assign(${JSON.stringify(LOCAL_ORIGIN + path)})), true)`,
    );
    await this.waitFor(
      `!window.__leftForSignIn && location.href.startsWith(${JSON.stringify(LOCAL_ORIGIN + path)}) && document.readyState === "complete"`,
    );
  }

  /** Closes the window (the program ends) and removes a profile folder this run made. */
  async close(): Promise<void> {
    this.socket?.close();
    await stop(this.process);
    if (this.ownsDataHome) rmSync(this.dataHome, { recursive: true, force: true });
  }
}

/** Runs `body` on a display of its own, which it stops after; without a built window it says so and skips. */
export async function onVirtualDisplay(body: (display: VirtualDisplay) => Promise<void>): Promise<void> {
  if (!desktopBuilt()) {
    console.log('desktop window: not built (make desktop), skipped');
    return;
  }
  const display = await VirtualDisplay.start();
  try {
    await body(display);
  } finally {
    await display.stop();
  }
}
