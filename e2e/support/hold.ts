// Holds a request of the page to the backend until the test lets it go or answers it itself,
// so a test can order answers without waiting on the clock.
import type { BrowserContext, Route } from 'playwright-core';
import { BACKEND } from './ports';

/** Holds the next request matching the test until the test answers it. */
export async function hold(context: BrowserContext, method: string, path: string) {
  let route!: Route;
  const held = new Promise<void>((resolve) => {
    void context.route(
      (url) => url.origin === BACKEND && url.pathname === path,
      async (r) => {
        if (r.request().method() !== method) return r.fallback();
        route = r;
        resolve();
      },
      { times: 1 },
    );
  });
  return {
    held,
    release: async () => {
      await held;
      await route.continue();
    },
    fail: async (status: number) => {
      await held;
      await route.fulfill({
        status,
        contentType: 'application/json',
        body: JSON.stringify({ detail: 'Boom' }),
      });
    },
  };
}
