// The application from the keyboard alone: the skip link, focus on each new page's heading, the
// case tabs, the case rail and the cases grid as one tab stop each with the arrows inside, the
// menus that take focus and give it back, and the thread's scrolling list within reach.
import type { Browser, Locator, Page } from 'playwright-core';
import { resetBackend } from './support/backend';
import { pathOf } from './support/app';
import { expectAccessible } from './support/axe';
import { launchBrowser, openPage } from './support/browser';
import { CLIENT } from './support/ports';
import { signInAs } from './support/session';

let browser: Browser;
beforeAll(async () => {
  browser = await launchBrowser();
});
afterAll(() => browser.close());
beforeEach(() => resetBackend());

async function openAs(path: string, width = 1400) {
  const opened = await openPage(browser, { viewport: { width, height: 900 } });
  await signInAs(opened.context, 'u-attorney');
  await opened.page.goto(`${CLIENT}${path}`);
  await opened.page.getByRole('banner').waitFor();
  return opened;
}

/** What has focus, as a test reads it: role and name, or the element's id. */
const focused = (page: Page) =>
  page.evaluate(() => {
    const el = document.activeElement as HTMLElement | null;
    if (!el || el === document.body) return 'body';
    const name = el.getAttribute('aria-label') ?? el.textContent?.trim().slice(0, 60) ?? '';
    return `${el.getAttribute('role') ?? el.tagName.toLowerCase()}: ${name}`;
  });

const isFocused = (locator: Locator) => locator.evaluate((el) => el === document.activeElement);

/** Presses Tab until the check holds, at most `limit` times; the last focus when it never does. */
async function tabUntil(page: Page, check: () => Promise<boolean>, limit = 80): Promise<void> {
  for (let i = 0; i < limit && !(await check()); i++) await page.keyboard.press('Tab');
  expect(await check()).toBe(true);
}

describe('moving around the application', () => {
  it('skips to the main content, and puts focus on each new page’s heading', async () => {
    const { page, context } = await openAs('/cases');
    await page.getByRole('heading', { name: 'Cases', exact: true }).waitFor();
    await page.keyboard.press('Tab');
    const skip = page.getByRole('link', { name: 'Skip to main content' });
    await expect.poll(() => isFocused(skip)).toBe(true);
    await expect.poll(() => skip.isVisible()).toBe(true);
    await page.keyboard.press('Enter');
    await expect.poll(() => page.evaluate(() => document.activeElement?.id)).toBe('main-content');
    await expect.poll(() => pathOf(page)).toBe('/cases');

    // A link of the header: the next page's own heading takes focus once that page has loaded.
    await page
      .getByRole('navigation', { name: 'Main' })
      .getByRole('link', { name: 'Pipeline' })
      .press('Enter');
    const pipelineHeading = page.getByRole('heading', { name: 'Case intelligence pipeline' });
    await expect.poll(() => isFocused(pipelineHeading)).toBe(true);
    await page.goBack();
    await expect.poll(() => isFocused(page.getByRole('heading', { name: 'Cases', exact: true }))).toBe(true);
    await context.close();
  });

  it('reaches the grid’s rows as one tab stop, moves with the arrows and opens a case with Enter', async () => {
    const { page, context } = await openAs('/cases');
    const grid = page.getByRole('table', { name: 'Cases' });
    const hotRows = grid.getByRole('row').filter({ has: page.getByRole('link', { name: /^Open / }) });
    await hotRows.first().waitFor();
    await page.getByRole('searchbox', { name: 'Search cases' }).focus();
    await tabUntil(page, async () => (await focused(page)).startsWith('row: '));
    await expect.poll(() => isFocused(hotRows.first())).toBe(true);
    await page.keyboard.press('ArrowDown');
    await expect.poll(() => isFocused(hotRows.nth(1))).toBe(true);
    // Tab goes on to the row's own controls, not to the next row.
    await page.keyboard.press('Tab');
    await expect.poll(() => focused(page)).toMatch(/^input: Select /);
    await page.keyboard.press('Shift+Tab');
    await expect.poll(() => isFocused(hotRows.nth(1))).toBe(true);
    const caption = (await hotRows
      .nth(1)
      .getByRole('link', { name: /^Open / })
      .getAttribute('aria-label'))!.replace(/^Open /, '');
    await page.keyboard.press('Enter');
    const heading = page.getByRole('heading', { level: 1, name: caption });
    await expect.poll(() => isFocused(heading)).toBe(true);
    await context.close();
  });

  it('moves between the case tabs with the arrows, opens one with Enter, and leaves them in one Tab', async () => {
    const { page, context } = await openAs('/cases/12');
    const tabs = page.getByRole('tablist', { name: 'Case tabs' });
    const tab = (name: string) => tabs.getByRole('tab', { name, exact: true });
    await tab('Overview').focus();
    await page.keyboard.press('ArrowRight');
    await expect.poll(() => isFocused(tab('Modules'))).toBe(true);
    await page.keyboard.press('End');
    await expect.poll(() => isFocused(tab('Coverage'))).toBe(true);
    await page.keyboard.press('ArrowRight');
    await expect.poll(() => isFocused(tab('Overview'))).toBe(true);
    await page.keyboard.press('ArrowLeft');
    await page.keyboard.press('Enter');
    await expect.poll(() => new URL(page.url()).searchParams.get('tab')).toBe('Coverage');
    await expect.poll(() => tab('Coverage').getAttribute('aria-selected')).toBe('true');
    await page.getByRole('tabpanel', { name: 'Coverage' }).waitFor();
    await page.keyboard.press('Tab');
    await expect.poll(() => focused(page)).not.toMatch(/^tab: /);
    await page.keyboard.press('Shift+Tab');
    await expect.poll(() => isFocused(tab('Coverage'))).toBe(true);
    await context.close();
  });

  it('enters the case rail at the open case, moves with the arrows and opens another case', async () => {
    const { page, context } = await openAs('/cases/12');
    const rail = page.getByRole('list', { name: 'Cases' });
    const current = rail.locator('a[aria-current="page"]');
    await current.waitFor();
    await page.getByRole('searchbox', { name: 'Filter cases' }).focus();
    await page.keyboard.press('Tab');
    await expect.poll(() => isFocused(current)).toBe(true);
    await page.keyboard.press('Home');
    await expect.poll(() => isFocused(rail.getByRole('link').first())).toBe(true);
    await page.keyboard.press('ArrowDown');
    const second = rail.getByRole('link').nth(1);
    await expect.poll(() => isFocused(second)).toBe(true);
    const to = await second.getAttribute('href');
    // One tab stop: the next Tab leaves the list.
    await page.keyboard.press('Tab');
    await expect.poll(() => rail.evaluate((list) => list.contains(document.activeElement))).toBe(false);
    await page.keyboard.press('Shift+Tab');
    await expect.poll(() => isFocused(second)).toBe(true);
    await page.keyboard.press('Enter');
    await expect.poll(() => pathOf(page)).toBe(to);
    await expect.poll(() => isFocused(page.getByRole('heading', { level: 1 }))).toBe(true);
    await context.close();
  });

  it('reaches the thread’s scrolling list from the keyboard', async () => {
    const { page, context } = await openAs('/cases/12');
    const thread = page.getByRole('region', { name: 'Activity Thread' });
    const entries = thread.getByRole('list', { name: 'Thread entries' });
    await entries.waitFor();
    await thread.getByRole('button', { name: 'Refresh thread' }).focus();
    await page.keyboard.press('Tab');
    await expect.poll(() => isFocused(entries)).toBe(true);
    await context.close();
  });
});

describe('menus', () => {
  it('takes focus into the account menu and gives it back to its button on Escape', async () => {
    const { page, context } = await openAs('/cases');
    const button = page.getByRole('button', { name: 'Open account menu, Dana Okoro' });
    await button.focus();
    await page.keyboard.press('Enter');
    const settings = page.getByRole('link', { name: 'Account & settings' });
    await expect.poll(() => isFocused(settings)).toBe(true);
    await expectAccessible(page, 'the cases page with the account menu open');
    await page.keyboard.press('Escape');
    await expect.poll(() => settings.count()).toBe(0);
    await expect.poll(() => isFocused(button)).toBe(true);
    await context.close();
  });

  it('takes focus into the narrow-screen menu and gives it back to its button on Escape', async () => {
    const { page, context } = await openAs('/cases', 767);
    // The writers' Chat toggle shows once the user's role is known, and the menu's links with it.
    await page.getByRole('button', { name: 'Chat', exact: true }).waitFor();
    const open = page.getByRole('button', { name: 'Open menu' });
    await open.focus();
    await page.keyboard.press('Enter');
    const panel = page.getByTestId('mobile-nav');
    await expect.poll(() => isFocused(panel.getByRole('link', { name: 'Cases' }))).toBe(true);
    await expectAccessible(page, 'the narrow cases page with its menu open');
    await page.keyboard.press('Escape');
    await expect.poll(() => panel.count()).toBe(0);
    await expect.poll(() => isFocused(open)).toBe(true);
    await context.close();
  });
});
