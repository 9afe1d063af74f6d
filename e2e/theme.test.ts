import type { Browser, Page } from 'playwright-core';
import { resetBackend } from './support/backend';
import { launchBrowser, openPage } from './support/browser';
import { CLIENT } from './support/ports';

let browser: Browser;
let page: Page;
beforeAll(async () => {
  browser = await launchBrowser();
  await resetBackend();
  ({ page } = await openPage(browser));
  await page.goto(`${CLIENT}/`);
  await page.locator('.boot-splash').waitFor({ state: 'detached' });
  await page.evaluate(() => {
    document.body.insertAdjacentHTML(
      'beforeend',
      `<div id="probe">
        <div id="card" style="border: 1px solid var(--hairline-pane)">card</div>
        <div id="muted" class="bg-gray-100">muted</div>
      </div>`,
    );
  });
});
afterAll(() => browser.close());

const inTheme = (theme: string) =>
  page.evaluate((t) => document.documentElement.setAttribute('data-theme', t), theme);

const computed = (selector: string, property: string) =>
  page.evaluate(
    ([s, p]) => getComputedStyle(document.querySelector(s!)!).getPropertyValue(p!).trim(),
    [selector, property],
  );

/** A colour token as the browser resolves it (the minifier may have rewritten its text). */
const tokenColour = (token: string) =>
  page.evaluate((t) => {
    const probe = document.createElement('span');
    probe.style.color = `var(${t})`;
    document.body.append(probe);
    const colour = getComputedStyle(probe).color;
    probe.remove();
    return colour;
  }, token);

describe('design tokens per theme', () => {
  it.each([
    ['minimal', '--bg', 'rgb(255, 255, 255)'],
    ['minimal', '--accent', 'rgb(91, 54, 245)'],
    ['stock', '--accent', 'rgb(109, 74, 255)'],
    ['stock', '--hairline-pane', 'rgba(24, 24, 27, 0.1)'],
    ['dark', '--bg', 'rgb(7, 8, 10)'],
    ['dark', '--accent-fill-foreground', 'rgb(22, 22, 26)'],
    ['scotus', '--bg', 'rgb(251, 248, 238)'],
    ['scotus', '--kes-canvas', 'rgb(251, 248, 238)'],
    ['dark', '--kes-accent-soft', 'rgb(22, 31, 56)'],
  ])('%s sets %s to %s', async (theme, token, value) => {
    await inTheme(theme);
    await expect.poll(() => tokenColour(token)).toBe(value);
  });

  it.each([
    ['minimal', 'Geist, "Concourse 3", "DM Sans", "Noto Emoji", system-ui, sans-serif', 'normal'],
    ['scotus', '"Century Schoolbook", C059, "Source Serif 4", "Noto Emoji", Georgia, serif', 'normal'],
    ['dark', 'Geist, "Concourse 3", "DM Sans", "Noto Emoji", system-ui, sans-serif', 'dark'],
  ])('%s sets the body face and colour scheme', async (theme, face, scheme) => {
    await inTheme(theme);
    await expect.poll(() => computed('body', 'font-family')).toBe(face);
    await expect.poll(() => computed('html', 'color-scheme')).toBe(scheme);
  });

  it.each([
    ['minimal', 'rgba(0, 0, 0, 0)', 'rgb(255, 255, 255)', true],
    ['scotus', 'rgba(0, 0, 0, 0)', 'rgb(251, 248, 238)', true],
    ['stock', 'rgba(24, 24, 27, 0.1)', null, false],
    ['dark', 'rgba(255, 255, 255, 0.1)', null, true],
  ])('%s: hairline %s, muted surface %s, canvas texture %s', async (theme, border, muted, textured) => {
    await inTheme(theme);
    await expect.poll(() => computed('#card', 'border-top-color')).toBe(border);
    if (muted) await expect.poll(() => computed('#muted', 'background-color')).toBe(muted);
    await expect
      .poll(() => computed('body', 'background-image'))
      .toMatch(textured ? /radial-gradient/ : /^none$/);
  });
});

describe('print', () => {
  it('prints only the report area, unclipped, with half-inch side margins', async () => {
    await page.evaluate(() => {
      document.body.insertAdjacentHTML(
        'beforeend',
        `<div id="clip" style="overflow: hidden; height: 10px">
          <div class="report-print-area"><p>Report</p><p class="print-hidden">Toolbar</p></div>
        </div>`,
      );
    });
    await page.emulateMedia({ media: 'print' });
    await expect.poll(() => computed('#probe', 'visibility')).toBe('hidden');
    await expect.poll(() => computed('.report-print-area', 'visibility')).toBe('visible');
    await expect.poll(() => computed('.report-print-area', 'padding-left')).toBe('48px');
    await expect.poll(() => computed('#clip', 'overflow')).toBe('visible');
    await expect.poll(() => computed('.report-print-area .print-hidden', 'display')).toBe('none');
    await page.emulateMedia({ media: 'screen' });
    await expect.poll(() => computed('#probe', 'visibility')).toBe('visible');
  });
});
