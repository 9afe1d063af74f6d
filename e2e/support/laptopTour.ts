// What each page keeps in view on a laptop's screen, checked alike in the browser and the desktop
// window: one tour of the pages per screen size, each check a measure of sizes and visibility.
import type { SeedUserId } from './session';
import {
  ASK_AND_OPEN_SOURCES,
  CASE_PATH,
  CHAT_TWO_ANSWERS,
  CORRECTOR,
  GRID_EDGES,
  LIST_BESIDE_VIEWER,
  MISSING_GLYPHS,
  NEWEST_ANSWER,
  PDF_FIT,
  REPORT_TABLE,
  ROWS_INTO_DATES,
  SIDECAR_SOURCES,
} from './caseLayout';

/** An engine's page, driven alike: by page expressions, real keys and real clicks. */
export interface Surface {
  /** Opens `path` signed in as the tour's user, in its theme. */
  open(path: string): Promise<void>;
  evaluate<T>(expression: string): Promise<T>;
  waitFor(expression: string): Promise<void>;
  /** A real key press (a key name as xdotool and Playwright both spell it: Tab, Return). */
  press(key: 'Tab' | 'Return'): Promise<void>;
  /** A real click at a point of the page. */
  click(at: { x: number; y: number }): Promise<void>;
}

export interface TourCase {
  width: number;
  height: number;
  role: SeedUserId;
  theme: 'minimal' | 'dark';
}

const UNTIL = `const until = async (found) => { for (;;) { const value = found(); if (value) return value; await new Promise((done) => setTimeout(done, 50)); } };`;
const RECORDS_CASE = 15;
const RECORDS_ID = 159;
/** Opens the medical records of case 15 from its folder, beside the list. */
const OPEN_RECORDS = `(async () => {
  ${UNTIL}
  (await until(() => [...document.querySelectorAll('button[aria-expanded="false"]')].find((b) => b.textContent.startsWith('Medical Records')))).click();
  (await until(() => document.querySelector('[data-document-row="${RECORDS_ID}"] button'))).click();
  return true;
})()`;
const PDF_DRAWN = `document.querySelector('[data-page-number="1"] canvas[data-drawn="true"]')`;
const clickText = (scope: string, text: string) =>
  `(async () => { ${UNTIL} (await until(() => [...document.querySelectorAll(${JSON.stringify(scope)})].find((b) => b.textContent.trim() === ${JSON.stringify(text)}))).click(); return true; })()`;
const centreOf = (selector: string) =>
  `(() => { const r = document.querySelector(${JSON.stringify(selector)}).getBoundingClientRect(); return { x: Math.round(r.x + r.width / 2), y: Math.round(r.y + r.height / 2) }; })()`;
/** The focused element's tag, whether it matches :focus-visible and the outline it draws. */
const FOCUSED = `(() => { const e = document.activeElement; const s = getComputedStyle(e); return { tag: e.tagName, label: e.getAttribute('aria-label'), visible: e.matches(':focus-visible'), outline: s.outlineStyle === 'none' || parseFloat(s.outlineWidth) === 0 ? 'none' : s.outlineStyle }; })()`;

interface Focused {
  tag: string;
  label: string | null;
  visible: boolean;
  outline: string;
}

/** The sidecar's conversation beside its open source index. */
export async function sidecarSources(surface: Surface) {
  await surface.open(`${CASE_PATH}?sidecar=ask`);
  await surface.evaluate(ASK_AND_OPEN_SOURCES);
  await surface.waitFor(`(${SIDECAR_SOURCES})?.open`);
  const sources = await surface.evaluate<{ log: number; open: boolean; whole: number }>(SIDECAR_SOURCES);
  expect(sources.log).toBeGreaterThanOrEqual(180);
  expect(sources.whole).toBeGreaterThanOrEqual(2);
}

/** The chat page: the newest answer stays in view once its source index opens. */
export async function chatNewestAnswer(surface: Surface) {
  await surface.open('/chat');
  await surface.evaluate(CHAT_TWO_ANSWERS);
  await surface.waitFor(`((answer) => answer && answer.shown >= answer.fits - 2)(${NEWEST_ANSWER})`);
}

/**
 * A PDF beside the documents list: the page fits its pane, the toolbar keeps clear of the
 * window's edge, the list shows its first documents with its strips folded, the names keep off
 * the dates, and the type corrector opens over the page without squeezing it.
 */
export async function pdfBesideList(surface: Surface) {
  await surface.open(`/cases/${RECORDS_CASE}?tab=Documents&sidecar=ask`);
  await surface.evaluate(OPEN_RECORDS);
  await surface.waitFor(PDF_DRAWN);
  await surface.waitFor(`(${PDF_FIT})?.pageFits`);
  const fit = await surface.evaluate<{ pageFits: boolean; toolbarMargin: number; toolbarCut: boolean }>(
    PDF_FIT,
  );
  expect(fit.toolbarCut).toBe(false);
  expect(fit.toolbarMargin).toBeGreaterThanOrEqual(12);

  const list = await surface.evaluate<{ rows: number; strips: number[]; placeholderFits: boolean }>(
    LIST_BESIDE_VIEWER,
  );
  expect(list.rows).toBeGreaterThanOrEqual(3);
  expect(list.strips.filter((height) => height > 44)).toEqual([]);
  expect(list.placeholderFits).toBe(true);
  expect(await surface.evaluate(ROWS_INTO_DATES)).toEqual([]);

  const before = await surface.evaluate<{ stage: number }>(CORRECTOR);
  await surface.evaluate(clickText('main button', 'Correct type'));
  await surface.waitFor(`(${CORRECTOR}).dialogShown !== null`);
  const open = await surface.evaluate<{ stage: number; dialogShown: boolean }>(CORRECTOR);
  expect(open.dialogShown).toBe(true);
  expect(open.stage).toBeGreaterThanOrEqual(before.stage - 2);
}

/** The cases grid beside the assistant keeps its case, hot flag and "Open →" at its edges. */
export async function gridBesideAssistant(surface: Surface) {
  await surface.open('/cases');
  await surface.waitFor(`document.querySelectorAll('.cases-grid__case-row').length > 2`);
  await surface.evaluate(clickText('main header button', 'Chat'));
  await surface.waitFor(`document.querySelector('textarea[aria-label="Question for Ask Velbrook"]')`);
  const grid = await surface.evaluate<{ scrolls: boolean; seen: Record<string, boolean>; cut: string[] }>(
    GRID_EDGES,
  );
  expect(Object.entries(grid.seen).filter(([, seen]) => !seen)).toEqual([]);
  expect(Object.keys(grid.seen)).toHaveLength(6);
  expect(grid.cut).toEqual([]);
}

/** The report's run table scrolls sideways in view, its bar shown and its first column kept. */
export async function reportTable(surface: Surface) {
  await surface.open('/reports');
  await surface.evaluate(clickText('main button', 'Run report'));
  await surface.waitFor(`document.querySelectorAll('[data-report-scroller] tbody tr').length > 2`);
  const table = await surface.evaluate<{
    scrolls: boolean;
    scrolled: number;
    moved: number;
    bar: number;
    barInWindow: boolean;
  }>(REPORT_TABLE);
  expect(table.barInWindow).toBe(true);
  if (!table.scrolls) return;
  expect(table.scrolled).toBeGreaterThan(0);
  expect(Math.abs(table.moved)).toBeLessThanOrEqual(1);
  expect(table.bar).toBeGreaterThanOrEqual(6);
}

/** Every glyph of the settings page (the agent guide's tabs among them) is in the page's faces. */
export async function glyphsInFonts(surface: Surface) {
  await surface.open('/settings');
  await surface.waitFor(`document.querySelector('[role="group"][aria-label="Agent"] button')`);
  expect(await surface.evaluate(MISSING_GLYPHS)).toEqual([]);
}

/**
 * Rings for the keyboard's focus only: the heading a navigation focuses draws none (after a key,
 * too), and "Exhibits" keeps none once its basket, opened from the keyboard, closes by a click.
 */
export async function focusRings(surface: Surface) {
  await surface.open('/settings');
  await surface.waitFor(`document.querySelector('main h1')`);
  await surface.press('Tab');
  await surface.waitFor(`document.activeElement !== document.body`);
  expect(await surface.evaluate<Focused>(FOCUSED)).toMatchObject({ visible: true });
  await surface.evaluate(`(document.querySelector('nav[aria-label="Main"] a[href="/cases"]').click(), true)`);
  await surface.waitFor(`document.activeElement?.matches('main h1')`);
  expect(await surface.evaluate<Focused>(FOCUSED)).toMatchObject({ tag: 'H1', outline: 'none' });

  await surface.open(CASE_PATH);
  const exhibits = 'button[aria-label^="Exhibits ("]';
  await surface.waitFor(`document.querySelector(${JSON.stringify(exhibits)})`);
  await surface.evaluate(`(document.querySelector(${JSON.stringify(exhibits)}).focus(), true)`);
  await surface.press('Return');
  const close = 'button[aria-label="Close exhibit basket"]';
  await surface.waitFor(`document.querySelector(${JSON.stringify(close)})`);
  await surface.click(await surface.evaluate(centreOf(close)));
  await surface.waitFor(`!document.querySelector(${JSON.stringify(close)})`);
  expect(await surface.evaluate<Focused>(FOCUSED)).toMatchObject({ visible: false, outline: 'none' });
}

/** The whole tour, in the order that opens the fewest pages. */
export const LAPTOP_TOUR = [
  sidecarSources,
  chatNewestAnswer,
  pdfBesideList,
  gridBesideAssistant,
  reportTable,
  glyphsInFonts,
  focusRings,
] as const;
