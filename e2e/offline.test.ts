import { mkdirSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { dirname, join, relative, resolve } from 'node:path';
import { build, type Plugin } from 'vite';
import type { Browser, Page } from 'playwright-core';
import { resetBackend } from './support/backend';
import { launchBrowser, openPage } from './support/browser';
import { BACKEND, CLIENT, DIST } from './support/ports';
import { serveOrigin } from './support/static-origin';

const RELEASE_1 = resolve(DIST);
const RELEASE_2 = resolve('.cache/e2e-release-2');

/** The same client with one change in its entry, so every hashed module gets a new name. */
async function buildSecondRelease(): Promise<void> {
  const marker: Plugin = {
    name: 'second-release',
    enforce: 'post',
    transform(code, id) {
      if (id.endsWith('/src/app/main.tsx')) return `${code}\nglobalThis.__release = 2;\n`;
    },
  };
  // Built as for production, whatever the test runner's own NODE_ENV.
  const nodeEnv = process.env.NODE_ENV;
  process.env.NODE_ENV = 'production';
  process.env.VITE_API_BASE = BACKEND;
  await build({
    configFile: 'vite.config.ts',
    mode: 'production',
    logLevel: 'warn',
    plugins: [marker],
    build: { outDir: RELEASE_2, emptyOutDir: true },
  }).finally(() => {
    process.env.NODE_ENV = nodeEnv;
  });
}

/**
 * Replaces the files the test server serves from dist/ with another build, as a deploy does
 * (the old hashed modules disappear), and returns the step that puts the original back.
 */
function deployRelease(dir: string): () => void {
  const files = (root: string) =>
    readdirSync(root, { recursive: true, withFileTypes: true })
      .filter((entry) => entry.isFile())
      .map((entry) => relative(root, join(entry.parentPath, entry.name)));
  const original = new Map(files(RELEASE_1).map((path) => [path, readFileSync(join(RELEASE_1, path))]));
  const replaceWith = (contents: Map<string, Buffer>) => {
    rmSync(RELEASE_1, { recursive: true, force: true });
    for (const [path, bytes] of contents) {
      mkdirSync(dirname(join(RELEASE_1, path)), { recursive: true });
      writeFileSync(join(RELEASE_1, path), bytes);
    }
  };
  replaceWith(new Map(files(dir).map((path) => [path, readFileSync(join(dir, path))])));
  return () => replaceWith(original);
}

let browser: Browser;
// Building a whole release takes minutes on a loaded 2-core machine.
beforeAll(async () => {
  await buildSecondRelease();
  browser = await launchBrowser();
}, 600_000);
afterAll(() => browser.close());
beforeEach(() => resetBackend());

/** Resolves once a service worker controls the page. */
const controlled = (page: Page) => page.waitForFunction(() => navigator.serviceWorker.controller !== null);

const entryScript = (page: Page) =>
  page.evaluate(() => document.querySelector<HTMLScriptElement>('script[type="module"]')!.src);

describe('offline shell', () => {
  it('takes control on the first visit without reloading, then serves client paths offline', async () => {
    const { page, context, errors } = await openPage(browser);
    const origin = await serveOrigin(context, CLIENT, RELEASE_1);
    let loads = 0;
    page.on('load', () => (loads += 1));

    await page.goto(`${CLIENT}/`);
    await controlled(page);
    // A reload on taking control would be network traffic of the page.
    await page.waitForLoadState('networkidle');
    expect(loads).toBe(1);

    origin.serve(null);
    const res = await page.goto(`${CLIENT}/cases/12`);
    expect(res?.status()).toBe(200);
    expect(res?.fromServiceWorker()).toBe(true);
    await page.locator('.boot-splash').waitFor({ state: 'detached' });
    await expect.poll(() => page.title()).toBe('velbrook');
    expect(errors).toEqual([]);
    await context.close();
  });

  it('answers only precached files offline, and never an /api address with the document', async () => {
    const { page, context } = await openPage(browser);
    const origin = await serveOrigin(context, CLIENT, RELEASE_1);
    await page.goto(`${CLIENT}/`);
    await controlled(page);
    origin.serve(null);

    const status = (path: string) =>
      page.evaluate(
        (p) =>
          fetch(p).then(
            (r) => r.status,
            () => 'network error',
          ),
        path,
      );
    const font = await page.evaluate(() =>
      caches
        .keys()
        .then((keys) => caches.open(keys.find((k) => k.includes('precache'))!))
        .then((cache) => cache.keys())
        .then((requests) => new URL(requests.find((r) => r.url.includes('/fonts/'))!.url).pathname),
    );
    for (const [path, expected] of [
      ['/index.html', 200],
      ['/favicon.svg', 200],
      ['/manifest.webmanifest', 200],
      ['/icon-maskable-512.png', 200],
      [font, 200],
      ['/og-velbrook.png', 'network error'],
      ['/sw.js', 'network error'],
      [`${BACKEND}/api/health`, 'network error'],
    ] as const) {
      await expect(status(path), path).resolves.toBe(expected);
    }
    await expect(page.goto(`${CLIENT}/api/cases`)).rejects.toThrow(/ERR_INTERNET_DISCONNECTED/);
    await context.close();
  });

  it('reloads an open page once when a new release takes over, so it runs the new modules', async () => {
    const { page, context, errors } = await openPage(browser);
    let loads = 0;
    page.on('load', () => (loads += 1));
    await page.goto(`${CLIENT}/cases/12`);
    await controlled(page);
    const oldEntry = await entryScript(page);

    // The release goes out on the real server (the browser's own update check of the worker
    // script bypasses request routing); another tab asks for that check, as the browser does
    // by itself from time to time. That tab is taken over too and reloads mid-evaluation.
    const restore = deployRelease(RELEASE_2);
    try {
      const other = await context.newPage();
      await other.goto(`${CLIENT}/`);
      await other
        .evaluate(() => navigator.serviceWorker.getRegistration().then((r) => r?.update()))
        .catch(() => {});

      await page.waitForFunction(() => (globalThis as { __release?: number }).__release === 2);
      await expect.poll(() => loads).toBe(2);
      // A second reload would be network traffic of the page.
      await page.waitForLoadState('networkidle');
      expect(loads).toBe(2);
      await expect.poll(() => page.url()).toBe(`${CLIENT}/cases/12`);
      const newEntry = await entryScript(page);
      expect(newEntry).not.toBe(oldEntry);
      // The old release's modules are gone from the cache: a page left on them would break.
      await expect.poll(() => page.evaluate((url) => caches.match(url).then(Boolean), oldEntry)).toBe(false);
      await expect.poll(() => page.evaluate((url) => caches.match(url).then(Boolean), newEntry)).toBe(true);
      expect(errors).toEqual([]);
    } finally {
      restore();
      await context.close();
    }
  });
});
