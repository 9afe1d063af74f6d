// Timed polls under Playwright's clock: the test moves the page's time on until the poll comes.
import type { Page, Response } from 'playwright-core';

export const answered = (page: Page, path: string) =>
  page.waitForResponse((r: Response) => new URL(r.url()).pathname === path);

/**
 * Moves the page's clock on a second at a time until the page asks for `path` (with `method`,
 * when given), then waits for the answer: the poll comes when it is due, however long the page
 * took to set its timer.
 */
export async function runUntilAsked(page: Page, path: string, method?: string) {
  let asked = false;
  const request = page
    .waitForRequest((r) => new URL(r.url()).pathname === path && (!method || r.method() === method))
    .then(() => {
      asked = true;
    });
  const answer = answered(page, path);
  while (!asked) await page.clock.runFor(1_000);
  await request;
  await answer;
}
