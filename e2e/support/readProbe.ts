// Counts, in the page, the reads of one backend path it sends and the answers it has read, so a
// test knows when a poller has scheduled its next poll, or that it asked for nothing more.
import type { Page } from 'playwright-core';

/** The init script (for `page.addInitScript(probeReads, path)`), installed before the client's own scripts. */
export function probeReads(path: string) {
  const probe = { asked: 0, read: 0 };
  Object.assign(window, { __reads: probe });
  const isProbed = (url: string) => new URL(url, location.href).pathname === path;
  const fetch = window.fetch.bind(window);
  window.fetch = (input, init) => {
    const url = typeof input === 'string' ? input : input instanceof URL ? input.href : input.url;
    if (isProbed(url) && (init?.method ?? 'GET') === 'GET') probe.asked += 1;
    return fetch(input, init);
  };
  const json = Response.prototype.json;
  Response.prototype.json = function (this: Response) {
    const body = json.call(this);
    if (isProbed(this.url)) {
      const done = () => {
        probe.read += 1;
      };
      body.then(done, done);
    }
    return body;
  };
}

/** Waits until every script task queued so far (a read answer's handling) has run. */
export const drain = (page: Page) =>
  page.evaluate(
    () =>
      new Promise<void>((resolve) => {
        const channel = new MessageChannel();
        channel.port1.onmessage = () => resolve();
        channel.port2.postMessage(null);
      }),
  );

export async function probedReads(page: Page): Promise<{ asked: number; read: number }> {
  await drain(page);
  return page.evaluate(() => (window as unknown as { __reads: { asked: number; read: number } }).__reads);
}

/** Waits until the page has read every answer it asked for. */
export async function allRead(page: Page) {
  await expect
    .poll(async () => {
      const { asked, read } = await probedReads(page);
      return asked === read;
    })
    .toBe(true);
  await drain(page);
}
