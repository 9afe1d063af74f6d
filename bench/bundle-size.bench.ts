// The bytes of JavaScript and CSS the first route needs, Brotli-compressed, against the
// budget. The built client is loaded in headless Chromium, signed out, so the first route is
// the sign-in page; whatever it requests (entry, its static imports, the lazy modules the
// route pulls in, style sheets) is counted. Needs `dist/` (make bench builds it first).
import { existsSync, readFileSync, readdirSync, statSync } from 'node:fs';
import { extname, join, relative, resolve } from 'node:path';
import { brotliCompressSync, constants } from 'node:zlib';
import { launchBrowser } from '../e2e/support/browser';
import { TYPES } from '../e2e/support/static-origin';

const DIST = resolve('dist');
const ORIGIN = 'http://bundle.bench';
const BUDGET_BYTES = 170_000;

const isCode = (path: string) => path.endsWith('.js') || path.endsWith('.css');
const kB = (bytes: number) => `${(bytes / 1000).toFixed(1)} kB`;
const brotli = (path: string) =>
  brotliCompressSync(readFileSync(join(DIST, path)), {
    params: { [constants.BROTLI_PARAM_QUALITY]: constants.BROTLI_MAX_QUALITY },
  }).length;

function filesUnder(dir: string): string[] {
  return readdirSync(dir).flatMap((name) => {
    const full = join(dir, name);
    return statSync(full).isDirectory() ? filesUnder(full) : [relative(DIST, full)];
  });
}

/** The files the page requests on its first route, relative to dist/. */
async function firstRouteFiles(): Promise<string[]> {
  const browser = await launchBrowser();
  // No service worker: its precache would fetch the whole client.
  const context = await browser.newContext({ serviceWorkers: 'block' });
  const requested = new Set<string>();
  await context.route('**/*', async (route) => {
    const url = new URL(route.request().url());
    if (url.origin !== ORIGIN) return route.abort();
    const path = url.pathname.replace(/^\/+/, '');
    const file = path && existsSync(join(DIST, path)) ? path : 'index.html';
    requested.add(file);
    return route.fulfill({
      status: 200,
      contentType: TYPES[extname(file)] ?? 'application/octet-stream',
      body: readFileSync(join(DIST, file)),
    });
  });
  const page = await context.newPage();
  await page.goto(`${ORIGIN}/`, { waitUntil: 'networkidle' });
  await browser.close();
  return [...requested];
}

async function main() {
  if (!existsSync(join(DIST, 'index.html'))) throw new Error('dist/ is missing: run `npm run build` first');
  const first = (await firstRouteFiles()).filter(isCode).sort();
  const rows = first.map((path) => ({ path, raw: statSync(join(DIST, path)).size, br: brotli(path) }));
  const total = rows.reduce((sum, row) => sum + row.br, 0);
  const js = rows.filter((row) => row.path.endsWith('.js')).reduce((sum, row) => sum + row.br, 0);

  console.log(
    `first route: ${rows.length} files, JS ${kB(js)} + CSS ${kB(total - js)} = ${kB(total)} Brotli`,
  );
  console.log(`budget: ${kB(BUDGET_BYTES)} -> ${total <= BUDGET_BYTES ? 'within' : 'OVER'}`);
  for (const row of rows) console.log(`  ${row.path}  ${kB(row.raw)} raw, ${kB(row.br)} Brotli`);

  const lazy = filesUnder(DIST).filter((path) => isCode(path) && !first.includes(path));
  const lazyBytes = lazy.reduce((sum, path) => sum + brotli(path), 0);
  console.log(`loaded later (lazy views, service worker): ${lazy.length} files, ${kB(lazyBytes)} Brotli`);
}

await main();
