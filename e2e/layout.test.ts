import type { Browser, BrowserContext, Page } from 'playwright-core';
import { resetBackend } from './support/backend';
import { navigateInPage, pathOf } from './support/app';
import { expectAccessible } from './support/axe';
import { launchBrowser, openPage } from './support/browser';
import { CLIENT } from './support/ports';
import { signInAs, type SeedUserId } from './support/session';
import {
  ASK_AND_OPEN_SOURCES,
  BLURRED_SHADOWS,
  CAPTION,
  CASE_PATH,
  FACTS,
  OPEN_FROM_TABLE,
  PANES,
  SCREENS,
  SIDECAR_SOURCES,
  TABLE,
  VIEWER_DRAWN,
} from './support/caseLayout';
import { LAPTOP_TOUR, type Surface, type TourCase } from './support/laptopTour';

let browser: Browser;
beforeAll(async () => {
  // Scroll bars shown, as a real browser's: a table's sideways bar is measured.
  browser = await launchBrowser({ showScrollbars: true });
});
afterAll(() => browser.close());
beforeEach(() => resetBackend());
// A page left open by a failed test would go on asking into the next one.
const contexts: BrowserContext[] = [];
afterEach(async () => {
  await Promise.all(contexts.splice(0).map((c) => c.close()));
});

async function openAs(id: SeedUserId, width: number, path = '/cases', height = 800) {
  // No service worker: once its precache holds the page modules, it would serve them past the
  // routes a test sets to make one fail.
  const opened = await openPage(browser, { viewport: { width, height }, serviceWorkers: 'block' });
  contexts.push(opened.context);
  await signInAs(opened.context, id);
  await opened.page.goto(`${CLIENT}${path}`);
  await opened.page.getByRole('banner').waitFor();
  return opened;
}

const visible = (page: Page, role: 'button' | 'link' | 'contentinfo', name?: string) =>
  page
    .getByRole(role, name ? { name, exact: true } : {})
    .first()
    .isVisible();

describe('header by window width', () => {
  it('shows the menu button and no footer at 767 px, and the panel closes on a path change', async () => {
    const { page, context } = await openAs('u-attorney', 767);
    await expect.poll(() => visible(page, 'button', 'Open menu')).toBe(true);
    await expect.poll(() => visible(page, 'link', 'Pipeline')).toBe(false);
    await expect.poll(() => visible(page, 'contentinfo')).toBe(false);

    await page.getByRole('button', { name: 'Open menu' }).click();
    const panel = page.getByTestId('mobile-nav');
    await expect
      .poll(() => panel.getByRole('link').allInnerTexts())
      .toEqual(['Cases', 'Chat', 'Pipeline', 'Reports (Beta)', 'Account & settings']);
    await expect.poll(() => panel.innerText()).toContain('dana.okoro@harrowgate.com');
    await expectAccessible(page, 'the narrow header with its menu open');
    await panel.getByRole('link', { name: 'Pipeline' }).click();
    await page.getByRole('heading', { name: 'Case intelligence pipeline' }).waitFor();
    await expect.poll(() => panel.count()).toBe(0);
    await expect.poll(() => visible(page, 'button', 'Open menu')).toBe(true);
    await context.close();
  });

  it.each<[SeedUserId, string[], string]>([
    ['u-admin', ['Cases', 'Chat', 'Pipeline', 'Reports (Beta)'], 'Account & settings'],
    ['u-cfo', ['Reports (Beta)'], 'Account & settings'],
    ['u-viewer', ['Cases'], 'Account'],
  ])('shows %s the links %j and the footer at 768 px', async (id, links, settings) => {
    const { page, context } = await openAs(id, 768, '/settings');
    await expect.poll(() => visible(page, 'button', 'Open menu')).toBe(false);
    // The links follow the current user's role once it has loaded.
    await expect
      .poll(() => page.getByRole('navigation', { name: 'Main' }).getByRole('link').allInnerTexts())
      .toEqual(links);
    await expect.poll(() => page.getByRole('contentinfo').innerText()).toMatch(/Patent Pending[\s\S]*v8\.7/);
    await page.getByRole('button', { name: 'Open account menu' }).click();
    await expect.poll(() => visible(page, 'link', settings)).toBe(true);
    await expect.poll(() => visible(page, 'link', 'Administration')).toBe(id === 'u-admin');
    await page.keyboard.press('Escape');
    await expect.poll(() => visible(page, 'link', settings)).toBe(false);
    await context.close();
  });
});

describe('error boundary of a page', () => {
  it('shows a page module that failed to arrive as the page’s error, and other pages keep working', async () => {
    const { page, context, errors } = await openAs('u-attorney', 1280, '/cases');
    await page.getByRole('heading', { name: 'Cases', exact: true }).waitFor();
    // The case page's module is lost while the network drops out.
    await page.route('**/assets/CaseDetailView-*.js', (route) => route.abort('internetdisconnected'));
    await navigateInPage(page, '/cases/12');
    await page.getByText('Something went wrong').waitFor();
    await expect
      .poll(() => page.getByRole('main').innerText())
      .toContain('Failed to fetch dynamically imported module');
    await expect.poll(() => visible(page, 'button', 'Reload')).toBe(true);
    await expect.poll(() => visible(page, 'contentinfo')).toBe(true);
    await expectAccessible(page, 'a page’s error');

    await page.getByRole('navigation', { name: 'Main' }).getByRole('link', { name: 'Pipeline' }).click();
    await page.getByRole('heading', { name: 'Case intelligence pipeline' }).waitFor();
    await expect.poll(() => pathOf(page)).toBe('/pipeline');
    await expect.poll(() => page.getByText('Something went wrong').count()).toBe(0);
    expect(errors).toEqual([]);
    await context.close();
  });
});

interface Panes {
  rowTop: number;
  scrolled: number;
  atEnd: boolean;
  movable: string[];
}

interface Table {
  heads: { label: string; lines: number; inside: boolean }[];
  nameLines: number;
}

// Two laptops' screens and a wide one; the sidecar docked beside the canvas, its narrowest.
describe.each(SCREENS)('the case page at $width x $height with the sidecar docked', ({ width, height }) => {
  const journey =
    'keeps its caption and facts whole, its tab row in place, the thread beside the sources and the table legible';
  it(journey, { timeout: 120_000 }, async () => {
    const { page, errors } = await openAs('u-attorney', width, `${CASE_PATH}?sidecar=ask`, height);
    await page.getByRole('list', { name: 'Recent changes' }).getByRole('listitem').first().waitFor();
    await expect.poll(() => page.evaluate(CAPTION)).toEqual({ whole: true, lines: 1 });
    await page.waitForFunction(`(${FACTS}) !== null`);
    expect(await page.evaluate(FACTS)).toEqual([]);

    // Scrolled by the wheel to the end of the overview and on, only the tab body moves.
    const before = await page.evaluate<Panes>(PANES);
    expect(before.movable).toEqual([]);
    const box = (await page.getByRole('tabpanel').boundingBox())!;
    await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
    for (let turn = 0; turn < 40 && !(await page.evaluate<Panes>(PANES)).atEnd; turn++)
      await page.mouse.wheel(0, 400);
    await page.mouse.wheel(0, 1200);
    await expect
      .poll(() => page.evaluate<Panes>(PANES))
      .toMatchObject({ atEnd: true, rowTop: before.rowTop });
    expect((await page.evaluate<Panes>(PANES)).movable).toEqual([]);

    await page.evaluate(ASK_AND_OPEN_SOURCES);
    // Open, the source index leaves the conversation its room and shows two entries whole.
    await expect
      .poll(async () => {
        const sources = await page.evaluate<{ log: number; whole: number; open: boolean } | null>(
          SIDECAR_SOURCES,
        );
        return sources?.open && sources.log >= 180 && sources.whole >= 2 ? 'shared' : JSON.stringify(sources);
      })
      .toBe('shared');

    await page.getByRole('tab', { name: 'Documents' }).click();
    await page.getByRole('button', { name: 'Table', exact: true }).click();
    await page.evaluate(OPEN_FROM_TABLE);
    await page.waitForFunction(VIEWER_DRAWN);
    const table = await page.evaluate<Table>(TABLE);
    expect(table.heads.filter((head) => head.lines !== 1 || !head.inside)).toEqual([]);
    expect(table.heads.map((head) => head.label)).toContain('Ingested ↓');
    expect(table.nameLines).toBeLessThanOrEqual(2);
    expect((await page.evaluate<Panes>(PANES)).movable).toEqual([]);
    expect(errors).toEqual([]);
  });
});

// Each screen with another user and theme, the window's file taking the others.
const TOURS: TourCase[] = [
  { ...SCREENS[0], role: 'u-admin', theme: 'dark' },
  { ...SCREENS[1], role: 'u-attorney', theme: 'minimal' },
  { ...SCREENS[2], role: 'u-admin', theme: 'minimal' },
];

describe.each(TOURS)('at $width x $height as $role in $theme', (tour) => {
  let page: Page;
  let context: BrowserContext;
  let errors: string[];
  const surface: Surface = {
    open: async (path) => {
      await page.goto(`${CLIENT}${path}`);
      await page.getByRole('banner').waitFor();
    },
    evaluate: (expression) => page.evaluate(expression),
    waitFor: async (expression) => void (await page.waitForFunction(expression)),
    press: (key) => page.keyboard.press(key === 'Return' ? 'Enter' : key),
    click: ({ x, y }) => page.mouse.click(x, y),
  };
  beforeAll(async () => {
    ({ page, context, errors } = await openPage(browser, {
      viewport: { width: tour.width, height: tour.height },
      serviceWorkers: 'block',
    }));
    await context.addInitScript((theme) => localStorage.setItem('kestrin.theme', theme), tour.theme);
    await signInAs(context, tour.role);
  });
  afterAll(() => context.close());

  it.each(LAPTOP_TOUR.map((step) => [step.name, step] as const))(
    '%s',
    { timeout: 120_000 },
    async (_, step) => {
      await step(surface);
      expect(errors).toEqual([]);
    },
  );

  it('paints no large blurred shadow on the sign-in, cases and settings pages', async () => {
    for (const path of ['/cases', '/settings']) {
      await surface.open(path);
      await page.locator('main h1').first().waitFor();
      expect(await page.evaluate(BLURRED_SHADOWS)).toEqual([]);
    }
    const signedOut = await openPage(browser, { viewport: { width: tour.width, height: tour.height } });
    await signedOut.page.goto(`${CLIENT}/login`);
    await signedOut.page.locator('input').first().waitFor();
    expect(await signedOut.page.evaluate(BLURRED_SHADOWS)).toEqual([]);
    await signedOut.context.close();
  });
});
