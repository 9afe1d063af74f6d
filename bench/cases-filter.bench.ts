// The cases grid filtered from the keyboard, in the desktop window and in Chromium app mode side
// by side on one virtual display (1400 by 900 each), against the local backend seeded with 5,000
// cases: the page reads its usual 500, the stress rounds answer its list request with all 5,000.
// Keys go through the X server's test extension and their effect is read off the screen
// (desktop/bench/key_latency.cpp): per keystroke, the time to the search field's own echo and to
// the grid's rows changing. Beside it, what the page itself sees (keystroke to the next painted
// frame, and to the frame after the grid followed), and the frame gaps while the grid is wheeled
// through. Rounds alternate between the engines; `BENCH_ROUNDS`, `BENCH_ENGINES` and
// `CASES_BENCH_SIZES=500` change what runs, `BENCH_KEYS=1` prints each key's figures. Needs
// `dist/` built for the backend's port and `make desktop` (make bench builds both); run it on a
// network of its own.
import setup from '../e2e/support/global-setup';
import { onVirtualDisplay, type VirtualDisplay } from '../e2e/support/desktopWindow';
import {
  alternate,
  benchEngines,
  benchRounds,
  elementOnScreen,
  keysToScreen,
  loadText,
  OPENERS,
  parkPointer,
  ratioLine,
  type Engine,
  type EngineSession,
} from './support/sideBySide';
import { execFile } from 'node:child_process';
import { promisify } from 'node:util';

const STRESS_SIZE = 5000;
const SIZES = (process.env.CASES_BENCH_SIZES ?? `500,${STRESS_SIZE}`).split(',').map(Number);
const ROUNDS = benchRounds(5);
const WORD = 'ortega';
// Typed and erased twice a round.
const KEYS = [0, 1].flatMap(() => [...WORD, ...[...WORD].map(() => 'BackSpace')]);
const FIELD = 'input[aria-label="Search cases"]';
const ROWS = '[role="table"] [role="rowgroup"]:nth-child(2)';

// Installed before the page's scripts (so it stands alone): per keystroke in the search field,
// when it reached the page, when the next frame had been painted and when the frame after the
// grid changed had (epoch milliseconds, the key tool's clock); the gaps between animation
// frames. The caret is hidden so that its blinking does not read as the field's echo.
function instrument() {
  type Stroke = { at: number; painted: number | null; gridPainted: number | null };
  const strokes: Stroke[] = [];
  const frameGaps: number[] = [];
  Object.assign(window, { __bench: { strokes, frameGaps } });
  addEventListener('DOMContentLoaded', () => {
    const style = document.createElement('style');
    style.textContent = 'input[type="search"] { caret-color: transparent !important; }';
    document.head.append(style);
  });
  const now = () => performance.timeOrigin + performance.now();
  let last = 0;
  const frame = (time: number) => {
    if (last) frameGaps.push(time - last);
    last = time;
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
  let current: Stroke | null = null;
  addEventListener(
    'keydown',
    (event) => {
      if ((event.target as Element).getAttribute?.('aria-label') !== 'Search cases') return;
      const stroke: Stroke = { at: now(), painted: null, gridPainted: null };
      current = stroke;
      strokes.push(stroke);
      afterPaint(() => (stroke.painted = now()));
      new MutationObserver((_, observer) => {
        observer.disconnect();
        if (current === stroke) afterPaint(() => (stroke.gridPainted = now()));
      }).observe(document.querySelector('.cases-grid')!, {
        childList: true,
        subtree: true,
        characterData: true,
        attributes: true,
      });
    },
    true,
  );
}

// The stress rounds ask for every case, in both engines alike.
const stress = (size: number) => `(() => {
  const fetch = window.fetch;
  window.fetch = (input, init) => {
    const url = typeof input === 'string' ? input : input.url;
    return url.includes('/api/cases?') ? fetch(url.replace(/limit=\\d+/, 'limit=${size}'), init) : fetch(input, init);
  };
})();`;

interface Round {
  /** Per key: on the screen, to the field's echo and to the rows' change (NaN: unchanged). */
  echo: number[];
  rows: number[];
  /** Per key, in the page: to its arrival, and to the next painted frame. */
  delivered: number[];
  nextPaint: number[];
  /** Per key that changed the grid: to the frame after the grid followed, in the page. */
  gridPainted: number[];
  scrollGaps: number[];
}

const xdotool = promisify(execFile);

async function scrollGaps(display: VirtualDisplay, session: EngineSession): Promise<number[]> {
  // A page of 100 rows with every group open, wheeled down and back up.
  await session.evaluate(`(() => {
    const pick = document.querySelector('nav[aria-label="Case list pages"] select');
    Object.getOwnPropertyDescriptor(HTMLSelectElement.prototype, 'value').set.call(pick, '100');
    pick.dispatchEvent(new Event('change', { bubbles: true }));
    for (const toggle of document.querySelectorAll('[role="table"] button[aria-expanded="false"]:not([aria-label])')) toggle.click();
    return new Promise((done) => setTimeout(() => done(true), 1500));
  })()`);
  const before = await session.evaluate<number>('window.__bench.frameGaps.length');
  const env = { ...process.env, ...display.env };
  await xdotool(
    'xdotool',
    ['mousemove', String(session.viewport.x + 700), String(session.viewport.y + 500)],
    { env },
  );
  for (let i = 0; i < 40; i++) {
    await xdotool('xdotool', ['click', i < 20 ? '5' : '4'], { env });
    await new Promise((done) => setTimeout(done, 50));
  }
  return (await session.evaluate<number[]>('window.__bench.frameGaps')).slice(before);
}

async function round(display: VirtualDisplay, engine: Engine, size: number): Promise<Round> {
  const session = await OPENERS[engine](display, {
    user: 'u-admin',
    path: '/cases',
    bootstrap: `window.__name = (fn) => fn; (${instrument.toString()})(); ${size > 500 ? stress(size) : ''}`,
    ready: `document.querySelector('[role="table"] a[href^="/cases/"]') !== null`,
  });
  try {
    await parkPointer(display);
    await session.evaluate(`(document.querySelector(${JSON.stringify(FIELD)}).focus(), true)`);
    // The field's text, and the rows below the header as far as the screen shows them.
    const field = await elementOnScreen(session, FIELD, 4);
    const rows = await elementOnScreen(session, ROWS);
    rows.width = Math.min(rows.width, 600);
    rows.height = Math.max(56, Math.min(450, 900 - (rows.y - session.viewport.y)));
    const keys = await keysToScreen(display, [field, rows], KEYS);
    const strokes =
      await session.evaluate<{ at: number; painted: number | null; gridPainted: number | null }[]>(
        'window.__bench.strokes',
      );
    if (strokes.length !== KEYS.length)
      throw new Error(`${engine}: the page saw ${strokes.length} of ${KEYS.length} keystrokes`);
    const since = (i: number, at: number | null) => (at === null ? NaN : at - keys[i]!.pressedAt);
    const result: Round = {
      echo: keys.map((k) => k.changed[0]!),
      rows: keys.map((k) => k.changed[1]!),
      delivered: strokes.map((s, i) => since(i, s.at)),
      nextPaint: strokes.map((s, i) => since(i, s.painted)),
      gridPainted: strokes.map((s, i) => since(i, s.gridPainted)),
      scrollGaps: await scrollGaps(display, session),
    };
    if (process.env.BENCH_KEYS) printKeys(engine, result);
    return result;
  } finally {
    await session.close();
  }
}

// Per key of a round, which keys are the slow ones: to the echo and the rows on the screen, and
// to the next frame painted in the page (ms; "-" where nothing changed).
function printKeys(engine: Engine, round: Round) {
  const ms = (v: number) => (Number.isFinite(v) ? String(Math.round(v)) : '-');
  console.log(`  ${engine}, key: echo / rows / next frame`);
  KEYS.forEach((key, i) =>
    console.log(
      `    ${key.padEnd(9)} ${ms(round.echo[i]!)} / ${ms(round.rows[i]!)} / ${ms(round.nextPaint[i]!)}`,
    ),
  );
}

function report(size: number, results: Record<Engine, Round[]>, loads: number[]) {
  const all = (engine: Engine, pick: (r: Round) => number[]) =>
    results[engine].flatMap(pick).filter((v) => Number.isFinite(v));
  const line = (label: string, pick: (r: Round) => number[]) =>
    console.log(ratioLine(label, all('window', pick), all('chromium', pick)));
  const missed = (engine: Engine) =>
    results[engine].flatMap((r) => r.echo).filter((v) => !Number.isFinite(v)).length;
  console.log(
    `cases grid, ${size.toLocaleString('en-US')} cases: ${results.window.length} rounds each, ${KEYS.length} keys a round; ${loadText(loads)}`,
  );
  line('key to the rows changed on the screen (median / p95)', (r) => r.rows);
  line('key to the field’s echo on the screen', (r) => r.echo);
  line('of it, key to its arrival in the page', (r) => r.delivered);
  line('key to the next frame painted in the page', (r) => r.nextPaint);
  line('key to the frame painted after the grid followed, in the page', (r) => r.gridPainted);
  line('frame gaps while wheeling through 100 rows', (r) => r.scrollGaps);
  const over = (engine: Engine) => all(engine, (r) => r.scrollGaps).filter((g) => g > 50).length;
  console.log(
    `  frame gaps over 50 ms while wheeling: window ${over('window')}, Chromium ${over('chromium')}; keys with no echo seen: window ${missed('window')}, Chromium ${missed('chromium')}`,
  );
}

process.env.DEVBACKEND_PORTFOLIO_SIZE = String(STRESS_SIZE);
const teardown = await setup();
try {
  await onVirtualDisplay(async (display) => {
    for (const size of SIZES) {
      const { results, loads } = await alternate(ROUNDS, benchEngines(), (engine) =>
        round(display, engine, size),
      );
      report(size, results, loads);
    }
  });
} finally {
  await teardown();
}
