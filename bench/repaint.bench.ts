// What a repaint of the settled page costs, in the desktop window and in Chromium app mode side by
// side (1400 by 900 each): the sign-in page, the cases page and a case page, each at rest (faces
// in, nothing moving), then made to repaint its whole view on every animation frame by nudging
// the page's background colour by one unit and back, which repaints everything drawn over it and
// lays out nothing. The figure is the time from frame to frame while it does (drawn without the
// GPU, the window paints on the page's main thread, so its frames wait for the paint; Chromium
// rasterises elsewhere). Rounds alternate between the engines, each a fresh process that visits
// the three pages in turn. `BENCH_ROUNDS`, `BENCH_ENGINES`, `DESKTOP_BINARY` and `E2E_DIST_DIR` as
// for the other side-by-side benchmarks; `REPAINT_BENCH_STYLE` adds a style sheet to every page
// (`* { box-shadow: none !important }`, say), to see what a kind of painting costs. Needs `dist/`
// built for the backend's port and `make desktop`; run it on a network of its own.
import setup from '../e2e/support/global-setup';
import { onVirtualDisplay, type VirtualDisplay } from '../e2e/support/desktopWindow';
import {
  alternate,
  benchEngines,
  benchRounds,
  loadText,
  OPENERS,
  parkPointer,
  ratioLine,
  type Engine,
  type EngineSession,
} from './support/sideBySide';

const ROUNDS = benchRounds(3);
const FRAMES = 40;
const EXTRA_STYLE = process.env.REPAINT_BENCH_STYLE ?? '';

// Put into each page once it has settled (a later load starts without it): the measuring
// function, and the extra style sheet of an experiment.
function instrument(extraStyle: string) {
  if (extraStyle) {
    const style = document.createElement('style');
    style.textContent = extraStyle;
    document.head.append(style);
  }
  const frame = () => new Promise<number>((done) => requestAnimationFrame(done));
  Object.assign(window, {
    // Frame-to-frame times while every frame repaints the whole view.
    __repaint: async (frames: number) => {
      const body = document.body;
      const [r, g, b] = (getComputedStyle(body).backgroundColor.match(/\d+/g) ?? ['255', '255', '255']).map(
        Number,
      );
      const nudged = `rgb(${r}, ${g}, ${b! > 0 ? b! - 1 : 1})`;
      const gaps: number[] = [];
      let last = await frame();
      for (let n = 0; n < frames; n++) {
        body.style.backgroundColor = n % 2 ? '' : nudged;
        const now = await frame();
        gaps.push(now - last);
        last = now;
      }
      body.style.backgroundColor = '';
      return gaps;
    },
  });
}

/** Faces in, the splash gone, no animation running, and two quiet frames after that. */
const SETTLED = `document.fonts.status === 'loaded' && !document.querySelector('.boot-splash') &&
  document.getAnimations().every((a) => a.playState !== 'running')`;

interface PageVisit {
  name: string;
  /** A page expression that moves the page there (a promise or a value). */
  go: string;
  ready: string;
}

/** In-page navigation, as a link does. */
const goTo = (path: string) =>
  `(history.pushState(null, '', ${JSON.stringify(path)}), dispatchEvent(new PopStateEvent('popstate')), true)`;

// The tour's further pages (`REPAINT_BENCH_PATHS=/settings,/cases/12?sidecar=ask`), visited
// signed in before the sign-in page; each is measured once its page heading shows.
const TOUR: PageVisit[] = (process.env.REPAINT_BENCH_PATHS ?? '')
  .split(',')
  .filter(Boolean)
  .map((path) => ({ name: path, go: goTo(path), ready: `document.querySelector('main h1') !== null` }));

const PAGES: PageVisit[] = [
  {
    name: 'cases page',
    go: 'true',
    ready: `document.querySelectorAll('.cases-grid__case-row').length > 2`,
  },
  {
    name: 'case page',
    go: goTo('/cases/12'),
    ready: `document.querySelector('ul[aria-label="Recent changes"]')?.children.length > 0`,
  },
  ...TOUR,
  {
    name: 'sign-in page',
    // Signed out the way the page forgets a session: the sign-in page shows on the next load.
    go: `(localStorage.removeItem('kestrin_session'), setTimeout(() => location.assign('/login')), true)`,
    ready: `location.pathname === '/login' && document.querySelector('input[type="password"]') !== null`,
  },
];

type Round = Record<string, number[]>;

async function round(display: VirtualDisplay, engine: Engine): Promise<Round> {
  const session: EngineSession = await OPENERS[engine](display, {
    user: 'u-attorney',
    path: '/cases',
    ready: PAGES[0]!.ready,
  });
  try {
    await parkPointer(display);
    const result: Round = {};
    for (const visit of PAGES) {
      await session.evaluate(visit.go);
      await session.waitFor(`(${visit.ready}) && ${SETTLED}`, 60_000);
      // A second look after a frame, so a late face or a last animation has its turn.
      await session.evaluate(
        'new Promise((done) => requestAnimationFrame(() => setTimeout(() => done(true), 300)))',
      );
      await session.waitFor(SETTLED, 60_000);
      await session.evaluate(
        `(window.__name = (fn) => fn, (${instrument.toString()})(${JSON.stringify(EXTRA_STYLE)}), true)`,
      );
      await session.waitFor(SETTLED, 60_000);
      result[visit.name] = await session.evaluate<number[]>(`window.__repaint(${FRAMES})`);
    }
    return result;
  } finally {
    await session.close();
  }
}

const teardown = await setup();
try {
  await onVirtualDisplay(async (display) => {
    const { results, loads } = await alternate(ROUNDS, benchEngines(), (engine) => round(display, engine));
    console.log(
      `repaint of the settled page, frame to frame while each frame repaints the whole view: ${ROUNDS} rounds each, ${FRAMES} frames a page; ${loadText(loads)}${EXTRA_STYLE ? `; extra style ${EXTRA_STYLE}` : ''}`,
    );
    for (const { name } of PAGES)
      console.log(
        ratioLine(
          name,
          results.window.flatMap((r) => r[name] ?? []),
          results.chromium.flatMap((r) => r[name] ?? []),
        ),
      );
  });
} finally {
  await teardown();
}
