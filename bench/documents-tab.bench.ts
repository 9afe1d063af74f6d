// The Documents tab of a case holding 2,000 documents, searched from the keyboard, in the desktop
// window and in Chromium app mode side by side on one virtual display (1400 by 900 each): keys go
// through the X server's test extension and their effect is read off the screen
// (desktop/bench/key_latency.cpp), per keystroke the time to the search field's own echo and to
// the list below it changing; beside it, what the page saw (keystroke to the next painted frame,
// and to the frame that shows the count the search settles on), the frame gaps throughout, and
// the time from a click on each view (Timeline, Table, Folders) to the view drawn. Rounds
// alternate between the engines; `BENCH_ROUNDS` and `BENCH_ENGINES` change what runs. Needs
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
} from './support/sideBySide';

const CASE_ID = 12;
const DOCUMENTS = 2000;
const TAB = `/cases/${CASE_ID}?tab=Documents`;
const ROUNDS = benchRounds(5);
const WORDS = ['report', 'exhibit 1'];
const VIEWS = ['Timeline', 'Table', 'Folders'];
const FIELD = 'section[aria-label="Case documents"] input[aria-label="Search documents"]';
const FOLDERS_SHOWN = `document.querySelector('[aria-label="Document folders"] [role="listitem"]') !== null`;

/** X key names: each word typed and erased again, a key at a time. */
function keys(): string[] {
  const name = (c: string) => (c === ' ' ? 'space' : c);
  return WORDS.flatMap((word) => [...[...word].map(name), ...[...word].map(() => 'BackSpace')]);
}

// Installed before the page's scripts (so it stands alone): per keystroke in the search field,
// when it reached the page, when the next frame had been painted, and when the frame had that
// first showed the search box's count settled for the keystroke (epoch milliseconds, the key
// tool's clock); the frame gaps. The caret is hidden so that its blinking does not read as an echo.
function instrument() {
  type Stroke = { at: number; painted: number | null; counted: number | null; count: string | null };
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
  const afterPaint = (done: () => void) =>
    requestAnimationFrame(() => {
      const channel = new MessageChannel();
      channel.port1.onmessage = done;
      channel.port2.postMessage(0);
    });
  const countShown = () =>
    Array.from(document.querySelectorAll('section[aria-label="Case documents"] span'))
      .map((s) => s.textContent ?? '')
      .find((t) => / of \d+$/.test(t)) ?? null;
  addEventListener(
    'keydown',
    (event) => {
      if ((event.target as Element).getAttribute?.('aria-label') !== 'Search documents') return;
      const stroke: Stroke = { at: now(), painted: null, counted: null, count: null };
      strokes.push(stroke);
      afterPaint(() => (stroke.painted = now()));
      // The count the list settles on shows in the frame that draws the list.
      let seen = countShown();
      let changedAt = 0;
      const watch = () => {
        if (strokes.at(-1) !== stroke) return;
        const shown = countShown();
        if (shown !== seen) {
          seen = shown;
          changedAt = now();
          afterPaint(() => {
            stroke.counted = now();
            stroke.count = shown;
          });
        }
        if (!changedAt || now() - changedAt < 1000) requestAnimationFrame(watch);
      };
      requestAnimationFrame(watch);
    },
    true,
  );
}

interface Round {
  /** Per key, on the screen: to the field's echo and to the list's change (NaN: unchanged). */
  echo: number[];
  list: number[];
  /** Per key, in the page: to the next painted frame, and to the frame that shows its count. */
  nextPaint: number[];
  counted: number[];
  /** Per view click, to the view drawn (the frame after its first item is in the page). */
  views: number[];
  frameGaps: number[];
}

async function round(display: VirtualDisplay, engine: Engine): Promise<Round> {
  const session = await OPENERS[engine](display, {
    user: 'u-attorney',
    path: TAB,
    bootstrap: `window.__name = (fn) => fn; (${instrument.toString()})();`,
    ready: FOLDERS_SHOWN,
  });
  try {
    await parkPointer(display);
    await session.evaluate(`(document.querySelector(${JSON.stringify(FIELD)}).focus(), true)`);
    const field = await elementOnScreen(session, FIELD, 4);
    // The list starts below the search box: as much of it as the screen shows.
    const list = {
      x: field.x - 30,
      y: field.y + field.height + 16,
      width: 600,
      height: Math.max(56, Math.min(400, session.viewport.y + 900 - (field.y + field.height + 16))),
    };
    const pressed = await keysToScreen(display, [field, list], keys());
    const strokes =
      await session.evaluate<{ at: number; painted: number | null; counted: number | null }[]>(
        'window.__bench.strokes',
      );
    if (strokes.length !== pressed.length)
      throw new Error(`${engine}: the page saw ${strokes.length} of ${pressed.length} keystrokes`);
    const since = (i: number, at: number | null) => (at === null ? NaN : at - pressed[i]!.pressedAt);
    // The views, each clicked in the page and timed to the frame after it is drawn.
    const views = await session.evaluate<number[]>(`(async () => {
      const drawn = {
        Timeline: '[aria-label="Document timeline"] [role="listitem"]',
        Table: 'table tbody tr[data-index]',
        Folders: '[aria-label="Document folders"] [role="listitem"]',
      };
      const frame = () => new Promise((done) => requestAnimationFrame(done));
      const times = [];
      for (const name of [...${JSON.stringify(VIEWS)}, ...${JSON.stringify(VIEWS)}]) {
        const button = [...document.querySelectorAll('[aria-label="Documents view"] button')].find((b) => b.textContent === name);
        const start = performance.now();
        button.click();
        while (!document.querySelector(drawn[name])) await frame();
        await frame();
        times.push(performance.now() - start);
        await new Promise((done) => setTimeout(done, 300));
      }
      return times;
    })()`);
    return {
      echo: pressed.map((k) => k.changed[0]!),
      list: pressed.map((k) => k.changed[1]!),
      nextPaint: strokes.map((s, i) => since(i, s.painted)),
      counted: strokes.map((s, i) => since(i, s.counted)),
      views,
      frameGaps: await session.evaluate<number[]>('window.__bench.frameGaps'),
    };
  } finally {
    await session.close();
  }
}

function report(results: Record<Engine, Round[]>, loads: number[]) {
  const all = (engine: Engine, pick: (r: Round) => number[]) =>
    results[engine].flatMap(pick).filter((v) => Number.isFinite(v));
  const line = (label: string, pick: (r: Round) => number[]) =>
    console.log(ratioLine(label, all('window', pick), all('chromium', pick)));
  console.log(
    `Documents tab, ${DOCUMENTS.toLocaleString('en-US')} documents: ${results.window.length} rounds each, ${keys().length} keys a round; ${loadText(loads)}`,
  );
  line('key to the list changed on the screen (median / p95)', (r) => r.list);
  line('key to the field’s echo on the screen', (r) => r.echo);
  line('key to the next frame painted in the page', (r) => r.nextPaint);
  line('key to the frame showing its count, in the page', (r) => r.counted);
  line('view click to the view drawn, in the page', (r) => r.views);
  const over = (engine: Engine) => all(engine, (r) => r.frameGaps).filter((g) => g > 50).length;
  console.log(
    `  frame gaps over 50 ms throughout: window ${over('window')} of ${all('window', (r) => r.frameGaps).length}, Chromium ${over('chromium')} of ${all('chromium', (r) => r.frameGaps).length}`,
  );
}

process.env.DEVBACKEND_LARGE_CASE = `${CASE_ID}:${DOCUMENTS}`;
const teardown = await setup();
try {
  await onVirtualDisplay(async (display) => {
    const { results, loads } = await alternate(ROUNDS, benchEngines(), (engine) => round(display, engine));
    report(results, loads);
  });
} finally {
  await teardown();
}
