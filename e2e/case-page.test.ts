import type { Browser, Page } from 'playwright-core';
import { addFault, resetBackend } from './support/backend';
import { navigateInPage } from './support/app';
import { expectAccessible } from './support/axe';
import { launchBrowser, openPage } from './support/browser';
import { CLIENT } from './support/ports';
import { signInAs, type SeedUserId } from './support/session';

// Case 12 and 15 are on the attorney's access, case 1 is not, and there is no case 999.
let browser: Browser;
beforeAll(async () => {
  browser = await launchBrowser();
});
afterAll(() => browser.close());
beforeEach(() => resetBackend());

async function openCase(path: string, { user = 'u-attorney' as SeedUserId, width = 1400 } = {}) {
  const opened = await openPage(browser, { viewport: { width, height: 900 } });
  await signInAs(opened.context, user);
  await opened.page.goto(`${CLIENT}${path}`);
  await opened.page.getByRole('banner').waitFor();
  return opened;
}

const UNREADABLE = "The server's answer could not be read";
/** What a JSON parser says of text it cannot read, in Chromium's and WebKit's words. */
const PARSER_WORDS = /JSON|Unexpected (token|end|EOF)|SyntaxError/i;

const query = (page: Page) => new URL(page.url()).searchParams;
const selected = (page: Page, name: string) =>
  page.getByRole('tab', { name, exact: true }).getAttribute('aria-selected');
const caseHeading = (page: Page) => page.getByRole('heading', { level: 1 });
const sidecar = (page: Page) => page.getByRole('region', { name: 'Case workspace sidecar' });

describe('case page address state', () => {
  it('keeps the tab and the sidecar in the address through a reload and the back button', async () => {
    const { page, context, errors } = await openCase('/cases/12');
    await expect.poll(() => caseHeading(page).innerText()).toContain('Rosario');
    await page.getByText('KES-12', { exact: true }).first().waitFor();
    await expect.poll(() => selected(page, 'Overview')).toBe('true');
    await page.getByRole('region', { name: 'Activity Thread' }).getByRole('list').first().waitFor();
    await expectAccessible(page, 'the case page’s Overview tab');

    await page.getByRole('tab', { name: 'Docket', exact: true }).click();
    await page.getByRole('heading', { name: 'Court Docket' }).waitFor();
    await expectAccessible(page, 'the case page’s Docket tab');
    await page.getByRole('button', { name: 'Open case intelligence' }).click();
    await sidecar(page).waitFor();
    await sidecar(page).getByRole('heading', { level: 3 }).first().waitFor();
    await expectAccessible(page, 'the sidecar’s intelligence mode');
    await expect.poll(() => query(page).toString()).toBe('tab=Docket&sidecar=intel');

    await page.reload();
    await sidecar(page).waitFor();
    await expect.poll(() => selected(page, 'Docket')).toBe('true');
    await expect
      .poll(() => page.getByRole('button', { name: 'Open case intelligence' }).getAttribute('aria-pressed'))
      .toBe('true');
    await expect
      .poll(() => page.getByRole('separator', { name: 'Resize case workspace' }).isVisible())
      .toBe(true);

    await page.goBack();
    await expect.poll(() => sidecar(page).count()).toBe(0);
    await expect.poll(() => query(page).toString()).toBe('tab=Docket');
    await page.getByRole('tab', { name: 'Overview', exact: true }).click();
    await expect.poll(() => query(page).toString()).toBe('');
    expect(errors).toEqual([]);
    await context.close();
  });

  it.each([
    ['/cases/12?chat=1', 'Ask Velbrook', 'This case: '],
    ['/cases/12?sidecar=bogus&chat=0', null, null],
    // Document 12 lies in a case of another firm: the preview tells so.
    [
      '/cases/12?tab=Nonsense&sidecar=preview&doc=12,abc,12&doc=009',
      'Preview',
      'This document is unavailable.',
    ],
  ])('reads %s', async (path, mode, body) => {
    const { page, context } = await openCase(path);
    await caseHeading(page).waitFor();
    await expect.poll(() => selected(page, 'Overview')).toBe('true');
    if (mode === null) {
      await expect.poll(() => sidecar(page).count()).toBe(0);
    } else {
      await sidecar(page).waitFor();
      await expect
        .poll(() => sidecar(page).getByRole('button', { name: mode }).getAttribute('aria-pressed'))
        .toBe('true');
      await sidecar(page).getByText(body!).waitFor();
      await sidecar(page)
        .getByRole('group', { name: 'Sidecar mode' })
        .getByRole('button', { name: 'Correspondence' })
        .click();
      // The old assistant flag goes; the pins stay.
      await sidecar(page).getByText('Activity Thread').waitFor();
      await expect.poll(() => query(page).has('chat')).toBe(false);
      await expect.poll(() => query(page).get('sidecar')).toBe('corr');
    }
    if (path.includes('doc=')) {
      const pins = sidecar(page).getByRole('list', { name: 'Pinned documents' }).getByRole('listitem');
      await expect.poll(() => pins.allInnerTexts()).toEqual(['Doc #12', 'Doc #9']);
      await sidecar(page).getByRole('button', { name: 'Unpin document 12' }).click();
      await pins.filter({ hasText: 'Doc #12' }).waitFor({ state: 'detached' });
      await expect.poll(() => pins.allInnerTexts()).toEqual(['Doc #9']);
      await expect.poll(() => query(page).getAll('doc')).toEqual(['9']);
    }
    await context.close();
  });

  it('docks the sidecar on a wide window, covers the page below 1280 px, and returns focus on Escape', async () => {
    const { page, context } = await openCase('/cases/12');
    const intelligence = page.getByRole('button', { name: 'Open case intelligence' });
    await intelligence.click();
    await sidecar(page).waitFor();

    await page.setViewportSize({ width: 1000, height: 900 });
    const dialog = page.getByRole('dialog', { name: 'Case workspace' });
    await dialog.waitFor();
    await expect
      .poll(() => page.evaluate(() => document.activeElement?.getAttribute('aria-label')))
      .toBe('Close sidecar');
    // The rest of the page is out of reach while the dialog is open.
    await expect
      .poll(() => page.getByRole('banner').evaluate((el) => el.closest('[inert]') !== null))
      .toBe(true);
    await page.keyboard.press('Shift+Tab');
    await expect
      .poll(() => page.evaluate(() => document.activeElement?.closest('[role=dialog]') !== null))
      .toBe(true);
    await expectAccessible(page, 'the sidecar as a dialog below 1280 px');

    await page.setViewportSize({ width: 1400, height: 900 });
    await sidecar(page).waitFor();
    await page.getByRole('button', { name: 'Expand sidecar over canvas' }).click();
    await dialog.waitFor();
    await page.keyboard.press('Escape');
    await expect.poll(() => dialog.count()).toBe(0);
    await expect.poll(() => query(page).has('sidecar')).toBe(false);
    await expect.poll(() => intelligence.evaluate((el) => el === document.activeElement)).toBe(true);
    await expect.poll(() => page.locator('[inert]').count()).toBe(0);
    await context.close();
  });

  it('opens another case with nothing of the first carried over', async () => {
    const { page, context } = await openCase('/cases/12?sidecar=corr&doc=126');
    await sidecar(page).getByText('Doc #126').waitFor();
    await page.getByRole('button', { name: 'Expand sidecar over canvas' }).click();
    await page.getByRole('dialog', { name: 'Case workspace' }).waitFor();
    const draft = page.getByRole('dialog').getByRole('textbox', { name: 'Message the case team' });
    await draft.fill('Only about case 12');

    await navigateInPage(page, '/cases/15?sidecar=corr');
    await page.getByText('KES-15', { exact: true }).first().waitFor();
    // Docked again, with no pin, no draft and no entry of case 12.
    await sidecar(page).waitFor();
    await expect.poll(() => page.getByRole('dialog').count()).toBe(0);
    await expect.poll(() => sidecar(page).getByText('Doc #126').count()).toBe(0);
    await sidecar(page)
      .getByText(/Activity Thread/)
      .waitFor();
    await expect
      .poll(() => sidecar(page).getByRole('textbox', { name: 'Message the case team' }).inputValue())
      .toBe('');

    // The rail moves the page between cases and marks the one shown.
    const rail = page.getByRole('complementary', { name: 'Case list' });
    await rail.getByRole('link', { name: /Rosario/ }).click();
    await page.getByText('KES-12', { exact: true }).first().waitFor();
    await expect.poll(() => query(page).toString()).toBe('');
    await expect.poll(() => rail.locator('[aria-current=page]').innerText()).toContain('Rosario');
    await context.close();
  });

  it('filters, collapses and expands the case rail', async () => {
    const { page, context } = await openCase('/cases/12');
    const rail = page.getByRole('complementary', { name: 'Case list' });
    await rail.getByText('24 active records').waitFor();
    await rail.getByRole('searchbox', { name: 'Filter cases' }).fill('  ROSARIO ');
    await rail.getByText('1 active records').waitFor();
    await expect.poll(() => rail.getByRole('link').innerText()).toMatch(/Rosario[\s\S]*docs/);
    await rail.getByRole('button', { name: 'Collapse case list' }).click();
    await page.getByRole('button', { name: 'Expand case list' }).click();
    await rail.getByText('1 active records').waitFor();
    await context.close();
  });
});

describe('case page states', () => {
  it.each<[string, string, Parameters<typeof addFault>[0] | null, string[], boolean]>([
    ['an unknown case', '/cases/999', null, ['Case not found'], false],
    [
      'a case off the user’s access',
      '/cases/1',
      null,
      ['Not available on your access', 'Ask a case administrator'],
      false,
    ],
    [
      'an empty answer',
      '/cases/12',
      { method: 'GET', path: '/api/cases/12', status: 200, body: {} },
      ['Case not found'],
      false,
    ],
    [
      'a failing backend',
      '/cases/12',
      { method: 'GET', path: '/api/cases/12', status: 500, body: { detail: 'Record store unavailable' } },
      ['This case failed to load', 'Case API error: 500'],
      true,
    ],
    // An answer that cannot be read is the call's own failure, never the parser's words.
    [
      'an error page of a proxy in place of the record',
      '/cases/12',
      {
        method: 'GET',
        path: '/api/cases/12',
        status: 200,
        body: '<!doctype html><title>Bad gateway</title>',
      },
      ['This case failed to load', UNREADABLE],
      true,
    ],
    [
      'an empty body',
      '/cases/12',
      { method: 'GET', path: '/api/cases/12', status: 200, body: '' },
      ['This case failed to load', UNREADABLE],
      true,
    ],
    [
      'a record cut short',
      '/cases/12',
      { method: 'GET', path: '/api/cases/12', stage: 'response', truncate: 40 },
      ['This case failed to load', UNREADABLE],
      true,
    ],
  ])('%s', async (_, path, fault, texts, retry) => {
    if (fault) await addFault(fault);
    const { page, context } = await openCase(path);
    for (const text of texts) await page.getByText(text).first().waitFor();
    await expect.poll(() => page.locator('body').innerText()).not.toMatch(PARSER_WORDS);
    await expect
      .poll(() => page.getByRole('button', { name: 'Retry', exact: true }).count())
      .toBe(retry ? 1 : 0);
    await expect.poll(() => page.getByRole('link', { name: 'Back to cases' }).isVisible()).toBe(true);
    // The rail stands beside every state.
    await expect.poll(() => page.getByRole('complementary', { name: 'Case list' }).isVisible()).toBe(true);
    await expectAccessible(page, `the case page for ${path} with ${texts[0]}`);
    await context.close();
  });

  it('shows one case that cannot be drawn as the page’s error, and the next case clears it', async () => {
    await addFault({
      method: 'GET',
      path: '/api/cases/15',
      status: 200,
      body: { id: 15, case_caption: 'Malformed v. Record', court: { name: 'Supreme Court' } },
    });
    const { page, context } = await openCase('/cases/15');
    await page.getByText("The case record's court cannot be shown.").waitFor();
    await page.getByText('Something went wrong').waitFor();
    await page.getByRole('banner').waitFor();

    await page
      .getByRole('complementary', { name: 'Case list' })
      .getByRole('link', { name: /Rosario/ })
      .click();
    await expect.poll(() => caseHeading(page).innerText()).toContain('Rosario');
    await expect.poll(() => page.getByText('Something went wrong').count()).toBe(0);
    await context.close();
  });

  it('shows a read-only user the intelligence button but no ask controls', async () => {
    const { page, context } = await openCase('/cases/12?sidecar=ask', { user: 'u-viewer' });
    await sidecar(page).waitFor();
    await expect.poll(() => sidecar(page).getByText('Not available on your access').isVisible()).toBe(true);
    await expect
      .poll(() =>
        sidecar(page).getByRole('group', { name: 'Sidecar mode' }).getByRole('button').allInnerTexts(),
      )
      .toEqual(['Intelligence', 'Preview', 'Correspondence']);
    await expect
      .poll(() => page.getByRole('button', { name: 'Open case intelligence' }).isVisible())
      .toBe(true);
    await expect.poll(() => page.getByRole('button', { name: 'Chat with Ask Velbrook' }).count()).toBe(0);
    for (const name of ['Update Intelligence', 'Regenerate Briefing'])
      await expect.poll(() => page.getByRole('button', { name }).count()).toBe(0);
    await context.close();
  });

  it.each<[SeedUserId, boolean]>([
    ['u-attorney', true],
    ['u-viewer', false],
  ])('below 768 px %s gets the bottom ask button: %s', async (user, shown) => {
    const { page, context } = await openCase('/cases/12', { user, width: 600 });
    await caseHeading(page).waitFor();
    const ask = page.getByRole('button', { name: 'Ask velbrook about this case' });
    await expect.poll(() => ask.count()).toBe(shown ? 1 : 0);
    await expect.poll(() => page.getByRole('complementary', { name: 'Case list' }).count()).toBe(0);
    if (shown) {
      await ask.click();
      await page.getByRole('dialog', { name: 'Case workspace' }).waitFor();
      await page.getByRole('button', { name: 'Close sidecar' }).click();
      // Focus goes back to the bottom button, drawn anew once the sidecar closed.
      await expect
        .poll(() => page.evaluate(() => document.activeElement?.getAttribute('data-sidecar-focus-return')))
        .toBe('mobile-ask');
    }
    await context.close();
  });
});
