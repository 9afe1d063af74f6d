// Where the user is and what has the keyboard, in every theme: the focus ring, the current tab,
// the current case in the rail, a field and the grid's row hairline, each measured against what
// is behind it from the computed styles.
import type { Browser, Locator, Page } from 'playwright-core';
import { resetBackend } from './support/backend';
import { launchBrowser, openPage } from './support/browser';
import { backdrop, contrast, over, parseColour, shadowColour, visibleShadows } from './support/contrast';
import { CLIENT } from './support/ports';
import { signInAs } from './support/session';

const THEMES = ['minimal', 'stock', 'dark', 'scotus'] as const;
type Theme = (typeof THEMES)[number];

let browser: Browser;
beforeAll(async () => {
  browser = await launchBrowser();
  await resetBackend();
});
afterAll(() => browser.close());

async function openIn(theme: Theme, path: string, { signedIn = true, width = 1400 } = {}) {
  const opened = await openPage(browser, { viewport: { width, height: 900 } });
  await opened.context.addInitScript((t) => localStorage.setItem('kestrin.theme', t), theme);
  if (signedIn) await signInAs(opened.context, 'u-attorney');
  await opened.page.goto(`${CLIENT}${path}`);
  await expect.poll(() => opened.page.evaluate(() => document.documentElement.dataset.theme)).toBe(theme);
  return opened;
}

const style = (element: Locator, property: string) =>
  element.evaluate((node, p) => getComputedStyle(node).getPropertyValue(p), property);

/** The ring of a focused element against what lies around it. */
async function ringContrast(element: Locator): Promise<number> {
  await expect.poll(() => element.evaluate((node) => node.matches(':focus-visible'))).toBe(true);
  expect(await style(element, 'outline-style')).toBe('solid');
  expect(parseFloat(await style(element, 'outline-width'))).toBeGreaterThanOrEqual(2);
  return contrast(
    parseColour(await style(element, 'outline-color')),
    await backdrop(element, { outside: true }),
  );
}

const currentTab = (page: Page) =>
  page.locator('[aria-label="Case tabs"] :is([aria-pressed="true"], [aria-selected="true"])');
const otherTab = (page: Page) =>
  page.locator('[aria-label="Case tabs"] :is([aria-pressed="false"], [aria-selected="false"])').first();
const railCase = (page: Page, current: boolean) =>
  page
    .getByRole('list', { name: 'Cases' })
    .locator(current ? 'a[aria-current="page"]' : 'a:not([aria-current])')
    .first();

describe.each(THEMES)('the %s theme', (theme) => {
  it('rings a focused sign-in field and a focused button in the accent, at 3:1 or more', async () => {
    const { page, context } = await openIn(theme, '/login', { signedIn: false });
    const email = page.getByLabel('Work email');
    await email.focus();
    expect(await ringContrast(email)).toBeGreaterThanOrEqual(3);
    const signIn = page.getByRole('button', { name: 'Sign in' });
    await page.getByLabel('Password').focus();
    await page.keyboard.press('Tab');
    await page.keyboard.press('Tab');
    await expect.poll(() => signIn.evaluate((node) => node === document.activeElement)).toBe(true);
    expect(await ringContrast(signIn)).toBeGreaterThanOrEqual(3);
    await context.close();
  });

  it('marks the current tab and the current rail case at 3:1, unlike their neighbours', async () => {
    const { page, context } = await openIn(theme, '/cases/12');
    await currentTab(page).waitFor();
    const tab = currentTab(page);
    const underline = parseColour(await style(tab, 'border-bottom-color'));
    expect(parseFloat(await style(tab, 'border-bottom-width'))).toBeGreaterThanOrEqual(2);
    expect(contrast(over(underline, await backdrop(tab)), await backdrop(tab))).toBeGreaterThanOrEqual(3);
    expect(parseColour(await style(otherTab(page), 'border-bottom-color')).a).toBe(0);

    const current = railCase(page, true);
    await current.waitFor();
    const bar = shadowColour(await style(current, 'box-shadow'));
    expect(contrast(over(bar, await backdrop(current)), await backdrop(current))).toBeGreaterThanOrEqual(3);
    expect(visibleShadows(await style(railCase(page, false), 'box-shadow'))).toEqual([]);

    // A field shows on the canvas: by its outline where the theme draws one, else by its tone.
    const filter = page.getByRole('searchbox', { name: 'Filter cases' });
    const canvas = await backdrop(filter, { outside: true });
    const edge = over(parseColour(await style(filter, 'border-top-color')), canvas);
    const fill = await backdrop(filter);
    expect(Math.max(contrast(edge, canvas), contrast(fill, canvas))).toBeGreaterThanOrEqual(1.07);
    await filter.focus();
    expect(await ringContrast(filter)).toBeGreaterThanOrEqual(3);
    await context.close();
  });

  it('draws a hairline between grid rows and fills a checked check box with the accent', async () => {
    const { page, context } = await openIn(theme, '/cases');
    const row = page.locator('.cases-grid__case-row').first();
    await row.waitFor();
    const hairline = shadowColour(await style(row, 'box-shadow'));
    const behind = await backdrop(row);
    expect(contrast(over(hairline, behind), behind)).toBeGreaterThanOrEqual(1.08);

    const box = row.getByRole('checkbox');
    await box.check();
    expect(await style(box, 'appearance')).toBe('none');
    const accent = await page.evaluate(() => {
      const probe = document.createElement('span');
      probe.style.color = 'var(--accent)';
      document.body.append(probe);
      const colour = getComputedStyle(probe).color;
      probe.remove();
      return colour;
    });
    expect(await style(box, 'background-color')).toBe(accent);
    // Back onto the box from the keyboard, as a keyboard user reaches it.
    await page.keyboard.press('Shift+Tab');
    await page.keyboard.press('Tab');
    await expect.poll(() => box.evaluate((node) => node === document.activeElement)).toBe(true);
    expect(await ringContrast(box)).toBeGreaterThanOrEqual(3);
    await context.close();
  });
});

describe('the case rail', () => {
  it('scrolls its list to the open case', async () => {
    const { page, context } = await openIn('minimal', '/cases/12', { width: 1280 });
    const links = page.getByRole('list', { name: 'Cases' }).getByRole('link');
    await links.first().waitFor();
    const last = await links.last().getAttribute('href');
    await page.goto(`${CLIENT}${last}`);
    const current = railCase(page, true);
    await current.waitFor();
    const inView = () =>
      current.evaluate((row) => {
        const list = row.closest('ul')!.getBoundingClientRect();
        const box = row.getBoundingClientRect();
        return box.top >= list.top && box.bottom <= list.bottom;
      });
    await expect.poll(inView).toBe(true);
    expect(
      await page.getByRole('list', { name: 'Cases' }).evaluate((list) => list.scrollTop),
    ).toBeGreaterThan(0);
    await context.close();
  });
});

describe('at 1280 px', () => {
  it('shows every column header of the cases grid whole', async () => {
    const { page, context } = await openIn('minimal', '/cases', { width: 1280 });
    await page.locator('.cases-grid__case-row').first().waitFor();
    const cut = () =>
      page.evaluate(() =>
        Array.from(document.querySelectorAll('[role="columnheader"] .truncate'))
          .filter((label) => label.scrollWidth > label.clientWidth)
          .map((label) => label.textContent),
      );
    await expect.poll(cut).toEqual([]);
    await context.close();
  });

  it('keeps "Ask Velbrook" on one line in the docked sidecar', async () => {
    const { page, context } = await openIn('minimal', '/cases/12?sidecar=ask', { width: 1280 });
    const mode = page
      .getByRole('group', { name: 'Sidecar mode' })
      .getByRole('button', { name: 'Ask Velbrook' });
    await mode.waitFor();
    const lines = () =>
      mode.evaluate((button) => {
        const range = document.createRange();
        range.selectNodeContents(button);
        return new Set(Array.from(range.getClientRects()).map((rect) => Math.round(rect.top))).size;
      });
    await expect.poll(lines).toBe(1);
    await context.close();
  });
});
