// Timed polls under Playwright's clock: the test moves the page's time on until the poll comes.
import type { Page, Response } from 'playwright-core';

export const answered = (page: Page, path: string) =>
  page.waitForResponse((r: Response) => new URL(r.url()).pathname === path);

/**
 * Starts watching for the page's next ask for `path` (with `method`, when given) and answers a
 * step that moves the page's clock on a second at a time until that ask has come, then waits for
 * its answer: the poll comes when it is due, however long the page took to set its timer. Watch
 * before the action that may bring the ask at once, so an ask sent straight away is not missed.
 */
export function nextAsk(page: Page, path: string, method?: string) {
  let asked = false;
  const request = page
    .waitForRequest((r) => new URL(r.url()).pathname === path && (!method || r.method() === method))
    .then((sent) => {
      asked = true;
      return sent;
    });
  return async () => {
    while (!asked) await page.clock.runFor(1_000);
    await (await request).response();
  };
}

/** Moves the page's clock on until the page asks for `path`, then waits for the answer. */
export const runUntilAsked = (page: Page, path: string, method?: string) => nextAsk(page, path, method)();
