import type { Browser } from 'playwright-core';
import { requests, resetBackend } from './support/backend';
import { launchBrowser, openPage } from './support/browser';
import { BACKEND, CLIENT } from './support/ports';

let browser: Browser;
beforeAll(async () => {
  browser = await launchBrowser();
});
afterAll(() => browser.close());
beforeEach(() => resetBackend());

describe('test harness', () => {
  it('serves the built client for any client path', async () => {
    const { page, context, errors } = await openPage(browser);
    const res = await page.goto(`${CLIENT}/cases/12`);
    expect(res?.status()).toBe(200);
    await expect.poll(() => page.title()).toBe('velbrook');
    expect(errors).toEqual([]);
    await context.close();
  });

  it('lets the page reach the local backend cross-origin and logs what it sent', async () => {
    const { page, context } = await openPage(browser);
    await page.goto(CLIENT);
    const status = await page.evaluate(async (base) => {
      const res = await fetch(`${base}/api/health`, {
        method: 'POST',
        headers: { 'Content-Type': 'application/json', Authorization: 'Bearer t' },
        body: JSON.stringify({ ping: 1 }),
        credentials: 'include',
      });
      return res.status;
    }, BACKEND);
    expect(status).toBe(404);
    const sent = await requests((r) => r.path === '/api/health' && r.method === 'POST');
    expect(sent).toEqual([
      expect.objectContaining({ origin: CLIENT, authorization: 'Bearer t', body: { ping: 1 } }),
    ]);
    await context.close();
  });
});
