import type { Browser, Page, Route } from 'playwright-core';
import { BLANK_ENTRY } from './support/app';
import { requests, resetBackend } from './support/backend';
import { launchBrowser, openPage } from './support/browser';
import { CLIENT } from './support/ports';

let browser: Browser;
beforeAll(async () => {
  browser = await launchBrowser();
});
afterAll(() => browser.close());
beforeEach(() => resetBackend());

/** Opens `path` with `stored` in local storage, holding the entry module so the splash stays. */
async function openWithHeldEntry(page: Page, stored: string | null, path = '/') {
  await page.goto(BLANK_ENTRY);
  await page.evaluate((value) => {
    if (value === null) localStorage.removeItem('kestrin.theme');
    else localStorage.setItem('kestrin.theme', value);
  }, stored);
  let release!: () => Promise<void>;
  const held = new Promise<void>((resolve) => {
    void page.route('**/assets/index-*.js', (route: Route) => {
      release = () => route.continue();
      resolve();
    });
  });
  // A module script delays DOMContentLoaded, so wait for the parsed splash instead.
  await page.goto(`${CLIENT}${path}`, { waitUntil: 'commit' });
  await held;
  await page.locator('.boot-splash').waitFor();
  return release;
}

const splashColours = (page: Page) =>
  page.evaluate(() => {
    const style = (selector: string) => getComputedStyle(document.querySelector(selector)!);
    return {
      theme: document.documentElement.dataset.theme,
      background: style('.boot-splash').backgroundColor,
      mark: style('.boot-splash__mark').backgroundColor,
      letter: style('.boot-splash__mark').color,
      word: style('.boot-splash__word').color,
    };
  });

describe('boot splash', () => {
  it.each([
    ['dark', 'dark', 'rgb(16, 16, 20)', 'rgb(242, 242, 245)', 'rgb(16, 16, 20)', 'rgb(242, 242, 245)'],
    ['scotus', 'scotus', 'rgb(252, 250, 243)', 'rgb(26, 23, 18)', 'rgb(255, 255, 255)', 'rgb(26, 23, 18)'],
    ['stock', 'stock', 'rgb(255, 255, 255)', 'rgb(22, 22, 26)', 'rgb(255, 255, 255)', 'rgb(22, 22, 26)'],
    ['sepia', 'minimal', 'rgb(255, 255, 255)', 'rgb(22, 22, 26)', 'rgb(255, 255, 255)', 'rgb(22, 22, 26)'],
    [null, 'minimal', 'rgb(255, 255, 255)', 'rgb(22, 22, 26)', 'rgb(255, 255, 255)', 'rgb(22, 22, 26)'],
  ])(
    'stored %j paints the %s splash before the client runs',
    async (stored, theme, background, mark, letter, word) => {
      const { page, context, errors } = await openPage(browser);
      const release = await openWithHeldEntry(page, stored, '/cases/12');
      await expect.poll(() => splashColours(page)).toEqual({ theme, background, mark, letter, word });
      await expect.poll(() => page.locator('.boot-splash').innerText()).toMatch(/v\s+velbrook\s+loading/i);

      await release();
      await page.locator('.boot-splash').waitFor({ state: 'detached' });
      await expect.poll(() => page.evaluate(() => document.documentElement.dataset.theme)).toBe(theme);
      await expect.poll(() => page.evaluate(() => localStorage.getItem('kestrin.theme'))).toBe(theme);
      await expect.poll(() => page.url()).toBe(`${CLIENT}/cases/12`);
      expect(errors).toEqual([]);
      await context.close();
    },
  );

  it.each([
    ['no-preference', 'boot-splash-breathe'],
    ['reduce', 'none'],
  ] as const)('breathes unless reduced motion is preferred (%s)', async (reducedMotion, animation) => {
    const { page, context } = await openPage(browser, { reducedMotion });
    await openWithHeldEntry(page, null);
    await expect
      .poll(() =>
        page.evaluate(() => getComputedStyle(document.querySelector('.boot-splash__mark')!).animationName),
      )
      .toBe(animation);
    await context.close();
  });

  it('makes no request to another site while it starts', async () => {
    const { page, context } = await openPage(browser);
    const foreign: string[] = [];
    page.on('request', (request) => {
      const origin = new URL(request.url()).origin;
      if (origin !== CLIENT && !request.url().includes('/api/')) foreign.push(request.url());
    });
    await page.goto(`${CLIENT}/`, { waitUntil: 'networkidle' });
    // Fonts load on use: draw text in every face the tokens name, then wait again.
    await page.evaluate(async () => {
      for (const family of [
        'Geist',
        'Geist Mono',
        'Hanken Grotesk',
        'Source Serif 4',
        'DM Sans',
        'Courier Prime',
      ])
        await document.fonts.load(`700 16px "${family}"`);
    });
    await page.waitForLoadState('networkidle');
    expect(foreign).toEqual([]);
    await expect
      .poll(() => page.evaluate(() => document.fonts.check('700 16px "Hanken Grotesk"')))
      .toBe(true);
    await context.close();
  });

  it('fetches the faces its first view draws once each, while the entry module still loads', async () => {
    const { page, context } = await openPage(browser);
    const fonts: string[] = [];
    page.on('request', (request) => {
      if (request.url().endsWith('.woff2')) fonts.push(new URL(request.url()).pathname);
    });
    const release = await openWithHeldEntry(page, null);
    // Asked for before the entry module has even arrived.
    await expect.poll(() => fonts.length).toBe(3);
    await release();
    await page.getByRole('heading', { name: 'Welcome to Velbrook' }).waitFor();
    await page.waitForLoadState('networkidle');
    // The style sheet names the very files the document preloads: none comes twice.
    expect(new Set(fonts).size).toBe(fonts.length);
    expect(fonts.map((path) => path.replace(/-[\w-]{8}\.woff2$/, ''))).toEqual(
      expect.arrayContaining(['/fonts/geist-latin-wght-normal', '/fonts/geist-mono-latin-wght-normal']),
    );
    await context.close();
  });

  it('reports its paint once per page load, with empty metadata', async () => {
    const { page, context } = await openPage(browser);
    const paints = async () =>
      (await requests((r) => r.path === '/api/telemetry/perf'))
        .map((r) => (r.body as { events: Array<{ name: string; metadata: unknown; path: string }> }).events)
        .filter((events) => events[0]?.name === 'app.shell_paint');
    await page.goto(`${CLIENT}/cases/12?docs_query=private`);
    await expect.poll(paints).toHaveLength(1);
    // The next page load's paint follows any second report of the first.
    await page.goto(`${CLIENT}/cases/15`);
    const paint = (path: string) => [
      { name: 'app.shell_paint', metadata: {}, path, duration_ms: expect.any(Number) },
    ];
    await expect.poll(paints).toEqual([paint('/cases/12'), paint('/cases/15')]);
    await context.close();
  });
});
