// Answers a browser context's requests for one origin from a folder of built files, so a
// test can switch releases or cut the network, service-worker fetches included (Chromium
// routes those through the context too). Other origins go to the network unless cut.
import { existsSync, readFileSync, statSync } from 'node:fs';
import { extname, join } from 'node:path';
import type { BrowserContext } from 'playwright-core';

export const TYPES: Record<string, string> = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
  '.woff2': 'font/woff2',
  '.webmanifest': 'application/manifest+json',
};

export interface StaticOrigin {
  /** Serve from another folder from now on (a new release); null cuts every request. */
  serve(dir: string | null): void;
}

export async function serveOrigin(
  context: BrowserContext,
  origin: string,
  dir: string,
): Promise<StaticOrigin> {
  let current: string | null = dir;
  await context.route('**/*', async (route) => {
    const request = route.request();
    const url = new URL(request.url());
    if (current === null) return route.abort('internetdisconnected');
    if (url.origin !== origin) return route.continue();
    const path = url.pathname.replace(/^\/+/, '');
    const file = join(current, path);
    if (path && existsSync(file) && statSync(file).isFile()) {
      return route.fulfill({ status: 200, contentType: TYPES[extname(file)], body: readFileSync(file) });
    }
    // Like the real hosts: any page address gets the application document.
    if (request.isNavigationRequest()) {
      return route.fulfill({
        status: 200,
        contentType: TYPES['.html'],
        body: readFileSync(join(current, 'index.html')),
      });
    }
    return route.fulfill({ status: 404, body: 'not found' });
  });
  return {
    serve(next) {
      current = next;
    },
  };
}
