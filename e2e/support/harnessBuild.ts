// Builds a piece of the client into one script for a browser test: an entry module written by the
// test support, compiled by Vite from the client's sources with the test backend's address. The
// PDF worker it starts is the built client's own asset, loaded from the page's origin. The script
// is loaded into a page of the served client, or served on loopback for the desktop window.
import { readdirSync } from 'node:fs';
import { createServer, type Server } from 'node:http';
import { resolve } from 'node:path';
import type { Page } from 'playwright-core';
import { build, type Rolldown } from 'vite';
import react from '@vitejs/plugin-react';
import { BACKEND, CLIENT, DIST } from './ports';

const WORKER_IMPORT = 'pdfjs-dist/build/pdf.worker.min.mjs?url';
const WORKER_ID = '\0harness-worker';

/** A client source path as a module specifier for an entry. */
export const src = (file: string) => JSON.stringify(resolve('src', file));

/** The built client's worker script, as the page asks for it. */
function workerAsset(): string {
  const name = readdirSync(`${DIST}/assets`).find(
    (file) => file.startsWith('pdf.worker') && file.endsWith('.mjs'),
  );
  if (!name) throw new Error(`${DIST}/ holds no PDF worker: run \`npm run build\` first`);
  return `/assets/${name}`;
}

const bundles = new Map<string, Promise<string>>();

/** The entry built into one module script, once per name. */
export function harnessCode(name: string, entry: string): Promise<string> {
  const entryId = resolve(`e2e/support/${name}-entry.js`);
  let bundle = bundles.get(name);
  if (bundle) return bundle;
  process.env.VITE_API_BASE = BACKEND;
  bundle = build({
    configFile: false,
    logLevel: 'warn',
    mode: 'production',
    plugins: [
      react(),
      {
        name,
        enforce: 'pre',
        resolveId: (id) => (resolve(id) === entryId ? entryId : id === WORKER_IMPORT ? WORKER_ID : null),
        load: (id) =>
          id === entryId
            ? entry
            : id === WORKER_ID
              ? `export default ${JSON.stringify(workerAsset())};`
              : null,
      },
    ],
    define: { 'process.env.NODE_ENV': '"production"' },
    // The test runner's NODE_ENV would otherwise pick the development JSX runtime.
    oxc: { jsx: { runtime: 'automatic', development: false } },
    build: {
      write: false,
      minify: false,
      lib: { entry: entryId, formats: ['es'], fileName: name },
      rolldownOptions: { output: { codeSplitting: false } },
    },
  }).then((result) => {
    const outputs = (Array.isArray(result) ? result : [result]) as Rolldown.RolldownOutput[];
    const chunk = outputs[0]!.output.find((file) => file.type === 'chunk');
    if (!chunk) throw new Error('the harness build produced no script');
    return chunk.code;
  });
  bundles.set(name, bundle);
  return bundle;
}

/** Loads the script into a page of the served client as `window[global]`. */
export async function loadHarness(page: Page, code: string, name: string, global: string): Promise<void> {
  const path = `/__${name}.js`;
  await page
    .context()
    .route(`${CLIENT}${path}`, (route) =>
      route.fulfill({ status: 200, contentType: 'text/javascript', body: code }),
    );
  await page.addScriptTag({
    type: 'module',
    content: `import * as harness from '${path}'; window[${JSON.stringify(global)}] = harness;`,
  });
  await page.waitForFunction(
    (key) => (window as unknown as Record<string, unknown>)[key] !== undefined,
    global,
  );
}

/** Serves the script on loopback for a page of another origin (the desktop window) to import. */
export async function serveHarness(code: string, name: string): Promise<{ url: string; server: Server }> {
  const server = createServer((_request, response) => {
    response.writeHead(200, { 'content-type': 'text/javascript', 'access-control-allow-origin': '*' });
    response.end(code);
  });
  await new Promise<void>((done) => server.listen(0, '127.0.0.1', done));
  const address = server.address();
  const port = typeof address === 'object' && address ? address.port : 0;
  return { url: `http://127.0.0.1:${port}/${name}.js`, server };
}
