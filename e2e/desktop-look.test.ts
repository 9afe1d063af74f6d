// The desktop window draws the client as the browser does: the sign-in, cases and case pages (one
// scrolled to its facts, the documents table beside the viewer, the sidecar's conversation with
// its sources, a PDF beside the documents list) are painted by both engines at the same size and compared within a tolerance
// that forgives text antialiasing, and the controls WebKitGTK would otherwise take from the
// toolkit (check boxes, the page-size select, scroll bars) and the PDF toolbar are compared on
// their own. The images of each comparison are kept in .cache/desktop-look/. At three screen sizes the
// window keeps the case page's layout whole, and the PDF toolbar beside the list and the sidecar
// keeps its controls on one row, nothing cut, in both.
import { execFile } from 'node:child_process';
import { promisify } from 'node:util';
import type { Browser } from 'playwright-core';
import { resetBackend } from './support/backend';
import { launchBrowser, openPage } from './support/browser';
import { DesktopWindow, VirtualDisplay } from './support/desktopWindow';
import { crop, decodePng, difference, keep, type Rect } from './support/pixels';
import {
  ASK_AND_OPEN_SOURCES,
  CAPTION,
  CASE_PATH,
  FACTS,
  FACTS_AT_TOP,
  OPEN_FROM_TABLE,
  PANES,
  SCREENS,
  SIDECAR_SOURCES,
  TABLE,
  VIEWER_DRAWN,
} from './support/caseLayout';
import { LAPTOP_TOUR, type Surface, type TourCase } from './support/laptopTour';
import { CLIENT } from './support/ports';
import { signInAs } from './support/session';

const run = promisify(execFile);
// The case whose emergency department records the assistant cites on pages 2 and 3.
const RECORDS_CASE = 15;
const KEPT = '.cache/desktop-look';

let display: VirtualDisplay;
let window: DesktopWindow;
let browser: Browser;
let size: { width: number; height: number };
beforeAll(async () => {
  display = await VirtualDisplay.start();
  window = await DesktopWindow.launch(display);
  browser = await launchBrowser({ showScrollbars: true });
  size = await window.evaluate('({ width: innerWidth, height: innerHeight })');
});
afterAll(async () => {
  await browser?.close();
  await window?.close();
  await display?.stop();
});
beforeEach(() => resetBackend());

const xdotool = (...args: string[]) =>
  run('xdotool', args, { env: { ...process.env, ...display.env } }).then(({ stdout }) => stdout.trim());

/** Fonts in, the splash gone and nothing moving: the page as it rests. */
const SETTLED = `document.fonts.status === 'loaded' && !document.querySelector('.boot-splash') &&
  document.getAnimations().every((a) => a.playState !== 'running')`;

/** The boxes (with a margin) of the first two elements each selector finds. */
const boxesOf = (...selectors: string[]) =>
  `${JSON.stringify(selectors)}.flatMap((s) => [...document.querySelectorAll(s)].slice(0, 2)).map((e) => { const r = e.getBoundingClientRect(); return { x: r.x - 3, y: r.y - 3, width: r.width + 6, height: r.height + 6 }; })`;

/**
 * The scroll-bar lanes (the right 10 px, at most 300 px down, above the footer) of the elements a
 * selector finds, where at least 100 px of one shows.
 */
const lanesOf = (selector: string) =>
  `[...document.querySelectorAll(${JSON.stringify(selector)})].map((e) => { const r = e.getBoundingClientRect(); return { x: r.right - 10, y: r.top, width: 10, height: Math.min(r.height, 300, innerHeight - 40 - r.top) }; }).filter((lane) => lane.height >= 100)`;

interface View {
  name: string;
  path: string;
  signedIn: boolean;
  theme?: string;
  /** A page expression (a promise, say) that brings about what is compared, once the path is open. */
  act?: string;
  /** A page expression that holds once the page shows what is compared. */
  ready: string;
  /** A page expression giving the boxes compared on their own, at full size. */
  parts: string;
}

async function compare(view: View) {
  const { page, context } = await openPage(browser, { viewport: size });
  const theme = view.theme ?? 'minimal';
  await context.addInitScript((t) => localStorage.setItem('kestrin.theme', t), theme);
  if (view.signedIn) await signInAs(context, 'u-attorney');
  await page.goto(`${CLIENT}${view.path}`);
  if (view.act) await page.evaluate(view.act);
  await page.waitForFunction(`(${view.ready}) && ${SETTLED}`);
  const chromium = decodePng(await page.screenshot());
  const chromiumParts = await page.evaluate<Rect[]>(view.parts);
  await context.close();

  await window.evaluate(
    `(localStorage.clear(), localStorage.setItem('kestrin.theme', ${JSON.stringify(theme)}), true)`,
  );
  if (view.signedIn) await window.signInAs('u-attorney', view.path);
  else await window.evaluate(`(location.assign(${JSON.stringify(view.path)}), true)`);
  if (view.act) await window.evaluate(view.act);
  await window.waitFor(`(${view.ready}) && ${SETTLED}`);
  // The pointer off the window, as the browser's is: no hover state, no scroll bar shown over it.
  await xdotool('mousemove', '--sync', '1919', '1079');
  await window.waitFor(SETTLED);
  const webkit = decodePng(await window.screenshot());
  const webkitParts = await window.evaluate<Rect[]>(view.parts);

  const whole = difference(chromium, webkit, { factor: 4, threshold: 0.12 });
  keep(KEPT, {
    [`${view.name}-chromium`]: chromium,
    [`${view.name}-window`]: webkit,
    [`${view.name}-diff`]: whole.diff,
  });
  expect(chromiumParts.length).toBeGreaterThan(0);
  expect(webkitParts).toHaveLength(chromiumParts.length);
  // Each part is cut at its own place in each engine, the browser's size for both.
  const parts = chromiumParts.map((box, index) => {
    const left = crop(chromium, box);
    const right = crop(webkit, { ...webkitParts[index]!, width: box.width, height: box.height });
    keep(KEPT, { [`${view.name}-part${index}-chromium`]: left, [`${view.name}-part${index}-window`]: right });
    return difference(left, right, { threshold: 0.1 }).ratio;
  });
  return { whole: whole.ratio, parts: Math.max(...parts) };
}

// Budgets: a few times what the engines' text rendering and line heights leave over; a control
// drawn by the toolkit, a scroll bar always shown or a layout that breaks goes far past them.
describe('the window paints as the browser does', () => {
  it('on the sign-in page', async () => {
    const { whole, parts } = await compare({
      name: 'signin',
      path: '/login',
      signedIn: false,
      ready: `document.querySelector('input')`,
      parts: boxesOf('input'),
    });
    expect(whole).toBeLessThan(0.03);
    expect(parts).toBeLessThan(0.06);
  });

  it.each(['minimal', 'scotus'])(
    'on the cases page in %s, its check boxes and page-size select included',
    async (theme) => {
      const { whole, parts } = await compare({
        name: `cases-${theme}`,
        path: '/cases',
        signedIn: true,
        theme,
        ready: `document.querySelectorAll('.cases-grid__case-row').length > 2`,
        parts: boxesOf('input[type="checkbox"]', 'select'),
      });
      expect(whole).toBeLessThan(0.01);
      expect(parts).toBeLessThan(0.04);
    },
  );

  it('on a case page, whose scrolling lists show no bar until pointed at', async () => {
    const { whole, parts } = await compare({
      name: 'case',
      path: '/cases/12',
      signedIn: true,
      ready: `document.querySelector('ul[aria-label="Recent changes"]')?.children.length > 0 && document.querySelector('a[aria-current="page"]')`,
      parts: lanesOf('ul[aria-label="Cases"], main .overflow-y-auto'),
    });
    expect(whole).toBeLessThan(0.1);
    expect(parts).toBeLessThan(0.02);
  });

  it('on a case page scrolled to its facts, the tab row and the facts included', async () => {
    const { whole, parts } = await compare({
      name: 'case-scrolled',
      path: `${CASE_PATH}?sidecar=ask`,
      signedIn: true,
      ready: FACTS_AT_TOP,
      parts: boxesOf('main [role="tablist"]', 'section[aria-label="Case Posture"] [data-fact-value]'),
    });
    expect(whole).toBeLessThan(0.1);
    expect(parts).toBeLessThan(0.1);
  });

  it('on the documents table beside the viewer, its headers and names included', async () => {
    const { whole, parts } = await compare({
      name: 'documents-viewer',
      path: `${CASE_PATH}?tab=Documents&docs_view=list`,
      signedIn: true,
      act: OPEN_FROM_TABLE,
      ready: VIEWER_DRAWN,
      parts: boxesOf('main thead th', 'main tbody td:nth-child(2)'),
    });
    expect(whole).toBeLessThan(0.1);
    expect(parts).toBeLessThan(0.1);
  });

  it('on the sidecar’s conversation with its source index open', async () => {
    const { whole, parts } = await compare({
      name: 'ask-sources',
      path: `${CASE_PATH}?sidecar=ask`,
      signedIn: true,
      act: ASK_AND_OPEN_SOURCES,
      ready: `document.querySelector('section[aria-label="Source index"] button[aria-expanded="true"]')`,
      parts: boxesOf('section[aria-label="Source index"] > div:first-child'),
    });
    expect(whole).toBeLessThan(0.1);
    expect(parts).toBeLessThan(0.1);
  });
});

// Page scripts for the PDF beside the documents list and the sidecar; they wait on what the page
// shows, in either engine.
const UNTIL = `const until = async (found) => { for (;;) { const value = found(); if (value) return value; await new Promise((done) => setTimeout(done, 50)); } };`;
const RECORDS_ID = 159;
const OPEN_RECORDS = `(async () => {
  ${UNTIL}
  (await until(() => [...document.querySelectorAll('button[aria-expanded="false"]')].find((b) => b.textContent.startsWith('Medical Records')))).click();
  (await until(() => document.querySelector('[data-document-row="${RECORDS_ID}"] button'))).click();
  return true;
})()`;
// Asks the case sidecar a question whose answer cites the records on page 3 and opens that citation.
const CITE_RECORDS = `(async () => {
  ${UNTIL}
  const side = await until(() => document.querySelector('[aria-label="Case workspace sidecar"]'));
  const button = (text) => [...side.querySelectorAll('button')].find((b) => b.textContent.trim() === text);
  (await until(() => button('Full'))).click();
  const box = await until(() => side.querySelector('textarea[aria-label="Question for Ask Velbrook"]'));
  Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, 'value').set.call(box, 'What injuries did the claimant suffer?');
  box.dispatchEvent(new Event('input', { bubbles: true }));
  (await until(() => box.value && button('Send'))).click();
  (await until(() => [...side.querySelectorAll('button[data-doc-id="${RECORDS_ID}"]')].find((b) => b.textContent.endsWith('p.3')))).click();
  await until(() => [...document.querySelectorAll('[role="status"]')].some((s) => s.textContent === 'PDF highlight found on p.3'));
  return true;
})()`;
const PDF_DRAWN = `document.querySelector('[data-page-number="1"] canvas[data-drawn="true"]')`;

interface ToolbarLayout {
  width: number;
  /** How many rows the page and zoom controls and the original's links stand on. */
  rows: number;
  /** Texts of the toolbar that do not fit their box. */
  cut: string[];
  status: string;
}

// The toolbar as it stands: its first row's controls by their vertical middles, and every shown
// element (not the names kept for assistive technology only) whose content is wider than its box.
const TOOLBAR_LAYOUT = `(() => {
  const bar = document.querySelector('[data-pdf-toolbar]');
  const controls = [...bar.firstElementChild.querySelectorAll('button, a')].filter((c) => c.getClientRects().length > 0);
  const middles = controls.map((c) => { const r = c.getBoundingClientRect(); return r.top + r.height / 2; }).sort((a, b) => a - b);
  const rows = middles.filter((m, i) => i === 0 || m - middles[i - 1] > 4).length;
  const shown = (e) => e.getBoundingClientRect().width > 1;
  const cut = [...bar.querySelectorAll('*')].filter((e) => shown(e) && e.textContent.trim() && e.scrollWidth > e.clientWidth + 1 && getComputedStyle(e).overflow !== 'visible').map((e) => e.textContent.trim());
  return { width: Math.round(bar.getBoundingClientRect().width), rows, cut, status: bar.querySelector('[role="status"]').textContent };
})()`;

describe('a PDF beside the documents list and the sidecar', () => {
  it('paints as the browser does, its toolbar too', async () => {
    const { whole, parts } = await compare({
      name: 'viewer',
      path: `/cases/${RECORDS_CASE}?tab=Documents&sidecar=ask`,
      signedIn: true,
      act: OPEN_RECORDS,
      ready: PDF_DRAWN,
      parts: boxesOf('[data-pdf-toolbar]'),
    });
    expect(whole).toBeLessThan(0.06);
    expect(parts).toBeLessThan(0.02);
  });

  it.each(SCREENS)(
    'keeps the toolbar on one row with nothing cut at $width x $height, in the browser and the window',
    async ({ width, height }) => {
      const path = `/cases/${RECORDS_CASE}?sidecar=ask`;
      const wanted: ToolbarLayout = {
        width: expect.any(Number),
        rows: 1,
        cut: [],
        status: 'PDF highlight found on p.3',
      };
      const { page, context } = await openPage(browser, { viewport: { width, height } });
      await signInAs(context, 'u-attorney');
      await page.goto(`${CLIENT}${path}`);
      await page.evaluate(CITE_RECORDS);
      const inBrowser = await page.evaluate<ToolbarLayout>(TOOLBAR_LAYOUT);
      await context.close();
      expect(inBrowser).toEqual(wanted);

      const id = (await xdotool('search', '--onlyvisible', '--name', 'velbrook')).split('\n')[0]!;
      await xdotool('windowsize', '--sync', id, String(width), String(height));
      await window.waitFor(`innerWidth === ${width}`);
      await window.signInAs('u-attorney', path);
      await window.evaluate(CITE_RECORDS);
      const inWindow = await window.evaluate<ToolbarLayout>(TOOLBAR_LAYOUT);
      expect(inWindow).toEqual(wanted);
      // The same layout in both: the toolbar's width follows the same columns.
      expect(Math.abs(inWindow.width - inBrowser.width)).toBeLessThanOrEqual(2);
    },
  );
});

const inWindow = async (path: string, ready: string) => {
  await window.signInAs('u-attorney', path);
  await window.waitFor(ready);
};

// Two laptops' screens and a wide one, each with another user and theme than the browser's file
// takes for it.
const TOURS: TourCase[] = [
  { ...SCREENS[0], role: 'u-attorney', theme: 'minimal' },
  { ...SCREENS[1], role: 'u-admin', theme: 'dark' },
  { ...SCREENS[2], role: 'u-attorney', theme: 'dark' },
];

describe.each(TOURS)('the window at $width x $height as $role in $theme', (tour) => {
  const { width, height } = tour;
  let id: string;
  beforeAll(async () => {
    id = (await xdotool('search', '--onlyvisible', '--name', 'velbrook')).split('\n')[0]!;
    await xdotool('windowsize', '--sync', id, String(width), String(height));
    await window.waitFor(`innerWidth === ${width} && innerHeight === ${height}`);
  });
  const surface: Surface = {
    open: async (path) => {
      await window.evaluate(`(localStorage.setItem('kestrin.theme', ${JSON.stringify(tour.theme)}), true)`);
      await window.signInAs(tour.role, path);
      await window.waitFor(`document.querySelector('header')`);
    },
    evaluate: (expression) => window.evaluate(expression),
    waitFor: (expression) => window.waitFor(expression),
    press: async (key) => {
      await xdotool('windowactivate', '--sync', id);
      await xdotool('key', '--clearmodifiers', key);
    },
    click: async ({ x, y }) => {
      await xdotool('mousemove', '--window', id, '--sync', String(x), String(y));
      await xdotool('click', '1');
      await xdotool('mousemove', '--sync', '1919', '1079');
    },
  };

  it.each(LAPTOP_TOUR.map((step) => [step.name, step] as const))(
    '%s',
    { timeout: 120_000 },
    async (_, step) => {
      await step(surface);
    },
  );

  it('shows every column header of the cases grid whole', async () => {
    await inWindow('/cases', `document.querySelectorAll('.cases-grid__case-row').length > 2`);
    await window.waitFor(
      `[...document.querySelectorAll('[role="columnheader"] .truncate')].every((label) => label.scrollWidth <= label.clientWidth)`,
    );
  });

  it('keeps "Ask Velbrook" on one line in the docked sidecar', async () => {
    await inWindow('/cases/12?sidecar=ask', `document.querySelector('[aria-label="Sidecar mode"] button')`);
    await window.waitFor(`(() => {
      const button = [...document.querySelectorAll('[aria-label="Sidecar mode"] button')].find((b) => b.textContent === 'Ask Velbrook');
      const range = document.createRange();
      range.selectNodeContents(button);
      return new Set([...range.getClientRects()].map((rect) => Math.round(rect.top))).size === 1;
    })()`);
  });

  it('keeps the caption and the facts whole and the tab row in place, the thread beside its sources and the table legible', async () => {
    await inWindow(
      `${CASE_PATH}?sidecar=ask`,
      `document.querySelector('ul[aria-label="Recent changes"]')?.children.length > 0`,
    );
    await window.waitFor(`(${CAPTION}) !== null && (${FACTS}) !== null`);
    expect(await window.evaluate(CAPTION)).toEqual({ whole: true, lines: 1 });
    expect(await window.evaluate(FACTS)).toEqual([]);
    const before = await window.evaluate<{ rowTop: number; movable: string[] }>(PANES);
    expect(before.movable).toEqual([]);
    // The wheel over the tab body, to its end and on.
    const body = await window.evaluate<{ x: number; y: number }>(
      `(() => { const r = document.querySelector('[role="tabpanel"]').getBoundingClientRect(); return { x: Math.round(r.x + r.width / 2), y: Math.round(r.y + r.height / 2) }; })()`,
    );
    await xdotool('mousemove', '--window', id, '--sync', String(body.x), String(body.y));
    await xdotool('click', '--repeat', '60', '--delay', '20', '5');
    await window.waitFor(`(${PANES}).atEnd && (${PANES}).rowTop === ${before.rowTop}`);
    expect((await window.evaluate<{ movable: string[] }>(PANES)).movable).toEqual([]);
    await xdotool('mousemove', '--sync', '1919', '1079');

    await window.evaluate(ASK_AND_OPEN_SOURCES);
    await window.waitFor(
      `((sources) => sources?.open && sources.log >= 180 && sources.whole >= 2)(${SIDECAR_SOURCES})`,
    );

    await inWindow(
      `${CASE_PATH}?sidecar=ask&tab=Documents&docs_view=list`,
      `document.querySelector('main table')`,
    );
    await window.evaluate(OPEN_FROM_TABLE);
    await window.waitFor(VIEWER_DRAWN);
    const table = await window.evaluate<{
      heads: { label: string; lines: number; inside: boolean }[];
      nameLines: number;
    }>(TABLE);
    expect(table.heads.filter((head) => head.lines !== 1 || !head.inside)).toEqual([]);
    expect(table.nameLines).toBeLessThanOrEqual(2);
  });
});
