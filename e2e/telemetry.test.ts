import type { Browser } from 'playwright-core';
import { requests, resetBackend, type LoggedRequest } from './support/backend';
import { launchBrowser } from './support/browser';
import { openHarnessPage } from './support/libHarness';
import { PATIENCE_MS } from './support/patience';
import { CLIENT } from './support/ports';
import { seedUser } from './support/session';

interface Posted {
  events: Array<{ name: string; duration_ms: number; path: string; metadata: Record<string, unknown> }>;
}

let browser: Browser;
beforeAll(async () => {
  browser = await launchBrowser();
});
afterAll(() => browser.close());
beforeEach(() => resetBackend());

const telemetryPosts = () => requests((r) => r.path === '/api/telemetry/perf' && r.method === 'POST');

type Received = Array<LoggedRequest & { body: Posted }>;

/** The events received so far, in order, once `ready` holds for them. */
async function receivedWhen(ready: (posts: Received) => boolean): Promise<Received> {
  return vi.waitFor(
    async () => {
      const posts = (await telemetryPosts()) as Received;
      if (!ready(posts)) throw new Error(`${posts.length} events arrived`);
      return posts.sort((a, b) => a.seq - b.seq);
    },
    { timeout: PATIENCE_MS, interval: 100 },
  );
}

/** The events received so far, once at least `count` have arrived. */
const received = (count: number) => receivedWhen((posts) => posts.length >= count);

describe('performance telemetry in the browser', () => {
  it('posts each event alone, by its rule, with a path that keeps no secret query text', async () => {
    const { page, context } = await openHarnessPage(
      browser,
      '/account/setup?token=one-time-secret&tab=Docket',
    );
    await page.evaluate(() => {
      const { perfMark, perfNow, perfReport } = window.lib;
      perfMark('app.shell_paint', perfNow(), {}, { always: true });
      perfReport('cases.list', perfNow() - 20, 200, { count: 3 });
      perfReport('cases.list', perfNow() - 20, 404, { count: 0 });
      perfReport('pipeline.trace', perfNow(), 'error', { document_id: 4 });
      perfMark('case.detail', perfNow() - 600, { case_id: 12 }, { thresholdMs: 500 });
    });

    await received(4);
    // An event sent after them all that always posts: by its arrival a dropped one would be in too.
    await page.evaluate(() =>
      window.lib.perfMark('test.barrier', window.lib.perfNow(), {}, { always: true }),
    );
    const all = await receivedWhen((posts) => posts.some((p) => p.body.events[0]!.name === 'test.barrier'));
    expect(all.at(-1)!.body.events[0]!.name).toBe('test.barrier');
    const posts = all.slice(0, -1);
    expect(posts.map((p) => p.body.events.map((e) => e.name))).toEqual([
      ['app.shell_paint'],
      ['cases.list'],
      ['pipeline.trace'],
      ['case.detail'],
    ]);
    expect(posts.map((p) => p.body.events[0]!.metadata)).toEqual([
      {},
      { count: 0, status: 404 },
      { document_id: 4, status: 'error' },
      { case_id: 12 },
    ]);
    expect(posts[3]!.body.events[0]!.duration_ms).toBeGreaterThanOrEqual(600);
    for (const post of posts) {
      expect(post).toMatchObject({ origin: CLIENT, authorization: null, contentType: 'application/json' });
      expect(post.body.events[0]!.path).toBe('/account/setup?tab=Docket');
    }
    // The set-up page itself sends the token to verify it; no event may carry it.
    expect(JSON.stringify(await telemetryPosts())).not.toContain('one-time-secret');
    await context.close();
  });

  it('reports a paint per navigation, only the newest of two quick ones', async () => {
    const { page, context } = await openHarnessPage(browser, '/cases');
    await page.evaluate(() => {
      const navigate = window.lib.mountRouteTracker();
      (window as unknown as { navigate: typeof navigate }).navigate = navigate;
    });
    await received(1);
    await page.evaluate(() => {
      const { navigate } = window as unknown as { navigate: (to: string, o?: { replace?: boolean }) => void };
      navigate('/cases/12?tab=Documents&docs_query=rivera');
      navigate('/chat', { replace: true });
    });
    await received(2);
    // A later navigation's paint comes after any paint of the replaced one would have.
    await page.evaluate(() =>
      (window as unknown as { navigate: (to: string) => void }).navigate('/settings'),
    );
    const events = async () =>
      (await received(3))
        .map((p) => p.body.events[0]!)
        .map(({ name, path, metadata }) => ({ name, path, metadata }));
    await expect.poll(events).toEqual([
      {
        name: 'route.paint',
        path: '/cases',
        metadata: { path: '/cases', has_search: false, navigation_type: 'POP' },
      },
      {
        name: 'route.paint',
        path: '/chat',
        metadata: { path: '/chat', has_search: false, navigation_type: 'REPLACE' },
      },
      {
        name: 'route.paint',
        path: '/settings',
        metadata: { path: '/settings', has_search: false, navigation_type: 'PUSH' },
      },
    ]);
    await context.close();
  });

  it('carries the session’s bearer and still arrives when the page closes at once', async () => {
    const { page, context } = await openHarnessPage(browser, '/cases');
    const token = await page.evaluate(async ({ email, password }) => {
      window.lib.installFetchAuth();
      await window.lib.signInWithPassword(email, password);
      return window.lib.readSession()!.access_token;
    }, seedUser('u-attorney'));
    await page.evaluate(() => {
      window.lib.perfMark('chat.stream.done', window.lib.perfNow() - 1200, {
        case_id: 12,
        citation_count: 3,
      });
    });
    await page.close();

    // Signing in mounts the application, which reports its own route paint beside this event.
    const post = await vi.waitFor(
      async () => {
        const done = (await received(1)).find((p) => p.body.events[0]!.name === 'chat.stream.done');
        if (!done) throw new Error('the event has not arrived');
        return done;
      },
      { timeout: PATIENCE_MS, interval: 100 },
    );
    expect(post.authorization).toBe(`Bearer ${token}`);
    expect(post.body.events[0]).toMatchObject({ name: 'chat.stream.done', path: '/cases' });
    await context.close();
  });
});
