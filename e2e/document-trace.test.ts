// The live trace of an uploaded document, mounted through the harness (no built surface follows
// uploads yet) against the local backend, with the page's clock in the test's hands: each poll
// comes when the test moves the clock on, and the backend's document moves only when told.
import type { Browser, Page, Route } from 'playwright-core';
import {
  clearRequests,
  followProcessing,
  moveProcessing,
  requests,
  resetBackend,
  type ProcessingScenario,
} from './support/backend';
import { expectAccessible } from './support/axe';
import { launchBrowser, openPage } from './support/browser';
import { answered, nextAsk, runUntilAsked } from './support/clock';
import { BACKEND, CLIENT } from './support/ports';
import { signInAs } from './support/session';
import { loadViewerHarness } from './support/viewerHarness';

const CASE_ID = 12;

let browser: Browser;
beforeAll(async () => {
  browser = await launchBrowser();
});
afterAll(() => browser.close());
beforeEach(() => resetBackend());

const tracePath = (id: number) => `/api/pipeline/trace/${id}`;
const traceReads = (id: number) => requests((r) => r.method === 'GET' && r.path === tracePath(id));

async function traceCard(documentId: number) {
  const opened = await openPage(browser, { viewport: { width: 1200, height: 800 }, serviceWorkers: 'block' });
  await signInAs(opened.context, 'u-attorney');
  await opened.page.clock.install();
  await opened.page.goto(`${CLIENT}/cases`);
  await opened.page.getByRole('banner').waitFor();
  await loadViewerHarness(opened.page);
  await clearRequests();
  const first = answered(opened.page, tracePath(documentId));
  await opened.page.evaluate((id) => window.viewerHarness.showTraceCard({ documentId: id }), documentId);
  await first;
  return opened;
}

async function followed(scenario: ProcessingScenario = {}) {
  return (await followProcessing(CASE_ID, scenario)).document_id;
}

const card = (page: Page, id: number) =>
  page.getByRole('region', { name: `Processing trace of document #${id}` });
const chip = (page: Page) => page.getByTestId('trace-status');
// One letter per step: x failed here, + done, > in progress, . not reached.
const marks = (page: Page) =>
  page
    .locator('[data-step]')
    .evaluateAll((steps) =>
      steps
        .map((s) => ({ failed: 'x', done: '+', active: '>', idle: '.' })[s.getAttribute('data-mark')!])
        .join(''),
    );

/** No further read of the trace while the clock runs on for 15 s. */
async function expectPollingStopped(page: Page, id: number, reads: number) {
  await page.clock.runFor(15_000);
  expect(await traceReads(id)).toHaveLength(reads);
}

describe('the live document trace', () => {
  it('follows a document stage by stage to complete, then stops polling', async () => {
    const id = await followed({ filename: 'Site safety plan.pdf' });
    const { page, context, errors } = await traceCard(id);
    await expect.poll(() => chip(page).innerText()).toBe('processing');
    await expect.poll(() => card(page, id).innerText()).toContain('Site safety plan.pdf');
    await expect.poll(() => marks(page)).toBe('>.....');
    await card(page, id).getByText('Not indexed yet — not queryable').waitFor();

    for (const [stage, expected] of [
      ['downloading', '+>....'],
      ['text_extraction', '++>...'],
      ['grok_triage', '+++>..'],
      ['claude_extraction', '++++>.'],
    ] as const) {
      await moveProcessing(id, stage);
      await runUntilAsked(page, tracePath(id));
      await expect.poll(() => marks(page)).toBe(expected);
    }
    await moveProcessing(id, 'complete');
    await runUntilAsked(page, tracePath(id));
    await expect.poll(() => chip(page).innerText()).toBe('complete');
    await expect.poll(() => marks(page)).toBe('++++++');
    const text = () => card(page, id).innerText();
    await expect.poll(text).toContain('Queryable — chat & search available');
    await expectAccessible(page, 'a completed document trace');
    await expect.poll(text).toContain('6 chunks');
    await expect.poll(text).toContain('Intelligence: Enrichment pending (optional)');
    await expect
      .poll(text)
      .toMatch(/queued \d\d:\d\d:\d\d [AP]M · started \d\d:\d\d:\d\d [AP]M · done \d\d:\d\d:\d\d [AP]M/);

    const reads = (await traceReads(id)).length;
    await expectPollingStopped(page, id, reads);
    await card(page, id).getByRole('button', { name: 'Open in case' }).click();
    await expect.poll(() => new URL(page.url()).pathname).toBe(`/cases/${CASE_ID}`);
    expect(errors).toEqual([]);
    await context.close();
  });

  it('shows a document failed at triage with its retries, and polls no more', async () => {
    const id = await followed({ fails_at: 'grok_triage', retry_count: 2 });
    await moveProcessing(id, 'grok_triage');
    const { page, context } = await traceCard(id);
    await expect.poll(() => chip(page).innerText()).toBe('failed');
    await expect.poll(() => marks(page)).toBe('+++x..');
    await card(page, id).getByText('Processing failed. · 2 retries').waitFor();
    await expectPollingStopped(page, id, 1);
    await context.close();
  });

  it('stops after three "not found" answers in a row and keeps the error', async () => {
    const gone = 999_999;
    const { page, context } = await traceCard(gone);
    await card(page, gone).getByText('Document not found').waitFor();
    await runUntilAsked(page, tracePath(gone));
    await runUntilAsked(page, tracePath(gone));
    await expectPollingStopped(page, gone, 3);
    await expect.poll(() => card(page, gone).getByText('Document not found').isVisible()).toBe(true);
    await expect.poll(() => chip(page).innerText()).toBe('loading…');
    await context.close();
  });

  it('holds its next load back while an answer is slow, so the late answer cannot follow the complete', async () => {
    const id = await followed();
    const { page, context } = await traceCard(id);
    await moveProcessing(id, 'text_extraction');

    // The next read is answered by the backend at once, but that answer reaches the page late.
    let slow!: Route;
    let stale!: Awaited<ReturnType<Route['fetch']>>;
    const held = new Promise<void>((done) => {
      void context.route(
        (url) => url.origin === BACKEND && url.pathname === tracePath(id),
        async (route) => {
          stale = await route.fetch();
          slow = route;
          done();
        },
        { times: 1 },
      );
    });
    let heldReached = false;
    void held.then(() => (heldReached = true));
    while (!heldReached) await page.clock.runFor(1_000);
    await held;

    // Meanwhile the document completes, and many polls fall due: none is sent.
    await moveProcessing(id, 'complete');
    await page.clock.runFor(12_000);
    expect(await traceReads(id)).toHaveLength(2);

    const late = answered(page, tracePath(id));
    // The load held back may go out the moment the late answer lands.
    const nextRead = nextAsk(page, tracePath(id));
    await slow.fulfill({ response: stale });
    await late;
    await expect.poll(() => marks(page)).toBe('++>...');
    await nextRead();
    await expect.poll(() => chip(page).innerText()).toBe('complete');
    await expectPollingStopped(page, id, 3);
    await expect.poll(() => chip(page).innerText()).toBe('complete');
    await context.close();
  });
});
