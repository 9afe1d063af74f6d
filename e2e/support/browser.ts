// Debian's Chromium, headless, with a fresh profile per launch. No browser is ever downloaded.
import { chromium, type Browser, type BrowserContext, type Page } from 'playwright-core';
import { PATIENCE_MS } from './patience';

const CHROMIUM = process.env.CHROMIUM_PATH ?? '/usr/bin/chromium';

const ARGS = [
  '--no-sandbox',
  '--disable-gpu',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
  '--no-first-run',
  '--disable-quic',
];

// The browser's own address-bar pop-ups, which it draws in a page of their own for every window
// (each context opens one) though nobody sees them headless: a seventh of a test file's browser
// work. Chromium heeds only the last --disable-features, so this one repeats Playwright's list.
const UNSEEN = ['WebUIOmniboxPopup', 'WebUIOmniboxAimPopup', 'WebUIOmniboxFullPopup'];
const PLAYWRIGHT_FEATURES = 'E2E_PLAYWRIGHT_DISABLED_FEATURES';

/** The features Playwright turns off, as a browser it launched reports its command line. */
export async function playwrightDisabledFeatures(): Promise<string> {
  const browser = await chromium.launch({ executablePath: CHROMIUM, headless: true, args: ARGS });
  try {
    const page = await browser.newPage();
    await page.goto('chrome://version');
    const line = await page.locator('#command_line').innerText();
    // The last one counts, the one Playwright gave after any of the system's own.
    return [...line.matchAll(/--disable-features=(\S+)/g)].at(-1)?.[1] ?? '';
  } finally {
    await browser.close();
  }
}

/** Done once by the global set-up for the files it serves; a file run on its own reads it itself. */
export async function readPlaywrightFeatures(): Promise<void> {
  process.env[PLAYWRIGHT_FEATURES] ??= await playwrightDisabledFeatures();
}

/**
 * `showScrollbars` keeps the scroll bars headless Chromium leaves out by default, for tests that
 * compare its painting with another engine's.
 */
export async function launchBrowser({ showScrollbars = false } = {}): Promise<Browser> {
  await readPlaywrightFeatures();
  const off = [process.env[PLAYWRIGHT_FEATURES], ...UNSEEN].filter(Boolean).join(',');
  return chromium.launch({
    executablePath: CHROMIUM,
    headless: true,
    ...(showScrollbars ? { ignoreDefaultArgs: ['--hide-scrollbars'] } : {}),
    args: [...ARGS, `--disable-features=${off}`],
  });
}

/**
 * A page in a fresh context whose console errors and page errors are collected. Its locators,
 * actions and navigations wait as long as a test may take, not Playwright's 30 s.
 */
export async function openPage(
  browser: Browser,
  options: Parameters<Browser['newContext']>[0] = {},
): Promise<{ context: BrowserContext; page: Page; errors: string[] }> {
  const context = await browser.newContext(options);
  context.setDefaultTimeout(PATIENCE_MS);
  const page = await context.newPage();
  const errors: string[] = [];
  page.on('pageerror', (error) => errors.push(error.message));
  return { context, page, errors };
}

/**
 * Refuses the page's clipboard writes for the origin, as a user who denied the permission
 * would. The override lasts as long as the session that set it, so that stays open.
 */
export async function denyClipboardWrites(browser: Browser, page: Page, origin: string): Promise<void> {
  const { targetInfo } = await (await page.context().newCDPSession(page)).send('Target.getTargetInfo');
  const session = await browser.newBrowserCDPSession();
  await session.send('Browser.setPermission', {
    permission: { name: 'clipboard-write' },
    setting: 'denied',
    origin,
    browserContextId: targetInfo.browserContextId,
  });
}
