// The Docket tab against the local backend, with the page's clock in the test's hands: the poll
// cadence and its back-off, an acquisition followed to its stored document, a change of case
// with a confirmation open, verified links, date-only values in two time zones, and a mirrored
// filing opened in the viewer beside the docket.
import type { Browser, BrowserContextOptions, Locator, Page } from 'playwright-core';
import { seedState } from '../devbackend/src/store/state';
import {
  addFault,
  advanceWorkflows,
  clearFaults,
  clearRequests,
  holdWorkflows,
  requests,
  resetBackend,
} from './support/backend';
import { expectAccessible } from './support/axe';
import { navigateInPage } from './support/app';
import { launchBrowser, openPage } from './support/browser';
import { runUntilAsked } from './support/clock';
import { allRead, probedReads, probeReads } from './support/readProbe';
import { CLIENT } from './support/ports';
import { signInAs } from './support/session';

// Case 12 (Dana Okoro's firm) has five docket rows: two filings mirrored into the case, the
// NOTE OF ISSUE that matches a case document, and two more to acquire. Case 3, of the same
// firm, has two verified links waiting: its VERIFIED ANSWER and its NOTE OF ISSUE.

let browser: Browser;
beforeAll(async () => {
  browser = await launchBrowser();
});
afterAll(() => browser.close());
beforeEach(async () => {
  await resetBackend();
  // Refreshes and acquisitions move only when a test says so, however slow the machine is.
  await holdWorkflows();
});

const DOCKET_12 = '/api/cases/12/docket';

async function openDocket(caseId = 12, options: BrowserContextOptions = {}) {
  const opened = await openPage(browser, { viewport: { width: 1400, height: 900 }, ...options });
  await signInAs(opened.context, 'u-attorney');
  await opened.page.addInitScript(probeReads, DOCKET_12);
  await opened.page.clock.install();
  await opened.page.goto(`${CLIENT}/cases/${caseId}?tab=Docket`);
  await opened.page.getByRole('list', { name: 'Docket entries' }).waitFor();
  return opened;
}

/** From here on the page's time moves only when the test moves it. */
const pause = async (page: Page) => page.clock.pauseAt(await page.evaluate(() => Date.now() + 1_000));

/** The next poll comes exactly `ms` after the clock stood still, not a millisecond earlier. */
async function expectPollAfter(page: Page, ms: number) {
  await allRead(page);
  const { asked } = await probedReads(page);
  await page.clock.runFor(ms - 1);
  expect((await probedReads(page)).asked).toBe(asked);
  await page.clock.runFor(1);
  await expect.poll(async () => (await probedReads(page)).asked).toBe(asked + 1);
}

const entryRow = (page: Page, title: string): Locator =>
  page.getByRole('list', { name: 'Docket entries' }).getByRole('listitem').filter({ hasText: title });

const region = (page: Page, name: string) => page.getByRole('region', { name, exact: true });

describe('docket poller', () => {
  it('polls after a refresh, backs off through failures, reconnects, stops, and restarts on Refresh metadata', async () => {
    const { page, context, errors } = await openDocket();
    await pause(page);
    await allRead(page);
    await clearRequests();

    const reread = page.waitForResponse(
      (r) => new URL(r.url()).pathname === DOCKET_12 && r.request().method() === 'GET',
    );
    await page.getByRole('button', { name: 'Refresh metadata' }).click();
    await reread;
    await page.getByText('Refreshing docket metadata').waitFor();
    await addFault({ method: 'GET', path: DOCKET_12, status: 500 });
    await expectPollAfter(page, 1_000);
    for (const [wait, health] of [
      [10_000, null],
      [15_000, 'Reconnecting to status updates…'],
      [20_000, 'Reconnecting to status updates…'],
      [25_000, 'Reconnecting to status updates…'],
      [30_000, 'Status updates paused after repeated connection failures.'],
    ] as const) {
      await expectPollAfter(page, wait);
      if (health) await page.getByText(health).waitFor();
    }
    await allRead(page);
    const stopped = (await probedReads(page)).asked;
    await page.clock.runFor(120_000);
    expect((await probedReads(page)).asked).toBe(stopped);

    // The refresh is still queued on the backend, yet the button reconnects the poller.
    await clearFaults();
    const refresh = page.getByRole('button', { name: 'Refresh metadata' });
    await expect.poll(() => refresh.isEnabled()).toBe(true);
    await refresh.click();
    await page.getByText(/paused after repeated connection failures/).waitFor({ state: 'detached' });
    await expectPollAfter(page, 1_000);
    await expectPollAfter(page, 5_000);
    await expect
      .poll(() => requests((r) => r.method === 'POST' && r.path === `${DOCKET_12}/refresh`))
      .toHaveLength(1);
    expect(errors).toEqual([]);
    await context.close();
  });
});

describe('acquisition', () => {
  it('asks first, then follows the durable workflow to the stored document, also from another tab', async () => {
    const { page, context } = await openDocket();
    await pause(page);
    const row = entryRow(page, 'DEMAND FOR VERIFIED BILL OF PARTICULARS');
    await row.getByRole('button', { name: 'Acquire' }).click();
    const dialog = page.getByRole('dialog', { name: 'Acquire UniCourt document?' });
    await dialog
      .getByText("This document is already in UniCourt's library and can be downloaded now.")
      .waitFor();
    await expectAccessible(page, 'the docket’s acquisition confirmation');
    await expect.poll(() => requests((r) => r.path.endsWith('/acquire'))).toHaveLength(0);
    await dialog.getByRole('button', { name: 'Acquire document' }).click();

    const working = region(page, 'Downloading docket document');
    await working
      .getByText('Durable workflow accepted. You can leave this page; Kestrin will continue processing.')
      .waitFor();
    await expect.poll(() => working.getByRole('button', { name: 'Dismiss' }).count()).toBe(0);
    await row.getByRole('button', { name: 'In progress…' }).waitFor();
    await expectAccessible(page, 'the docket following an acquisition');

    // The page keeps following it while another tab is open.
    await page.getByRole('tab', { name: 'Overview', exact: true }).click();
    await region(page, 'Matter Pulse').waitFor();
    await clearRequests();
    await advanceWorkflows(6_000);
    await runUntilAsked(page, DOCKET_12, 'GET');
    await expect
      .poll(() => requests((r) => r.method === 'GET' && r.path === '/api/cases/12'))
      .toHaveLength(1);

    await page.getByRole('tab', { name: 'Docket', exact: true }).click();
    const done = region(page, 'Docket document acquired');
    await done
      .getByText(/^Kestrin stored the PDF as document #\d+ and completed document intelligence\./)
      .waitFor();
    await row.getByText('Acquired from UniCourt').waitFor();
    await row.getByRole('button', { name: 'Open doc' }).click();
    await page.getByRole('region', { name: /^Document #\d+$/ }).waitFor();
    await done.getByRole('button', { name: 'Dismiss' }).click();
    await done.waitFor({ state: 'detached' });
    await context.close();
  });

  it('drops the confirmation and the notice when the page moves to another case', async () => {
    const { page, context } = await openDocket(3);
    await navigateInPage(page, '/cases/12?tab=Docket');
    await entryRow(page, 'NOTE OF ISSUE').waitFor();
    await entryRow(page, 'DEMAND FOR VERIFIED BILL OF PARTICULARS')
      .getByRole('button', { name: 'Acquire' })
      .click();
    await page.getByRole('button', { name: 'Acquire document' }).click();
    await region(page, 'Downloading docket document').waitFor();
    await entryRow(page, 'DEMAND FOR VERIFIED BILL OF PARTICULARS')
      .getByRole('button', { name: 'In progress…' })
      .waitFor();
    await entryRow(page, 'NOTICE OF APPEARANCE').getByRole('button', { name: 'Acquire' }).click();
    await page.getByRole('dialog', { name: 'Acquire UniCourt document?' }).waitFor();

    // The dialog holds the page; the browser's Back button still leaves for case 3.
    await page.goBack();
    await entryRow(page, 'STIPULATION EXTENDING TIME TO ANSWER').first().waitFor();
    await expect.poll(() => page.getByRole('dialog').count()).toBe(0);
    await expect.poll(() => region(page, 'Downloading docket document').count()).toBe(0);
    // Case 3's own rows can be acted on at once.
    await entryRow(page, 'VERIFIED ANSWER').getByRole('button', { name: 'Acquire' }).click();
    await page
      .getByRole('dialog', { name: 'Acquire UniCourt document?' })
      .getByText('VERIFIED ANSWER', { exact: true })
      .waitFor();
    await context.close();
  });
});

/** The automatic accessibility checks over the tab's list column. */
const scanDocket = (page: Page) =>
  page.evaluate(async () => {
    const axe = (
      window as unknown as { axe: { run: (context: unknown) => Promise<{ violations: { id: string }[] }> } }
    ).axe;
    const column = document.querySelector('ul[aria-label="Docket entries"]')!.parentElement!;
    const { violations } = await axe.run({ include: [column] });
    return violations.map((v) => v.id);
  });

describe('verified links', () => {
  it('declines one match and links the other, and the docket shows the link', async () => {
    const { page, context } = await openDocket(3);
    await page.getByRole('button', { name: 'Check verified links' }).click();
    const panel = region(page, 'Verified documents already in this case');
    const group = (id: number) => panel.getByRole('region', { name: `Existing document #${id}` });
    await group(32).getByText('Exact NYSCEF document number').waitFor();
    await group(37).getByText('Title and filing date agree').waitFor();
    await page.addScriptTag({ path: 'node_modules/axe-core/axe.min.js' });
    await expect.poll(() => scanDocket(page)).toEqual([]);
    await expectAccessible(page, 'the docket’s verified links');

    await group(37).getByRole('button', { name: 'Decline' }).click();
    await group(37).waitFor({ state: 'detached' });
    const [declined] = await requests((r) => r.path === '/api/cases/3/docket/72/decline');
    expect(declined!.body).toMatchObject({
      document_id: 37,
      reason: 'incorrect_match',
      docket_title: 'NOTE OF ISSUE',
    });

    await group(32).getByRole('button', { name: 'Link' }).click();
    await page.getByText('No unlinked docket rows match a document already in this case.').waitFor();
    const row = entryRow(page, 'VERIFIED ANSWER');
    await row.getByText('Matched to existing case file').waitFor();
    await row.getByText('Document #32').waitFor();
    await row.getByRole('button', { name: 'Open doc' }).waitFor();
    // The declined match stays declined on the backend.
    const rechecked = page.waitForResponse(
      (r) => new URL(r.url()).pathname === '/api/cases/3/docket/reconcile',
    );
    await page.getByRole('button', { name: 'Re-check' }).click();
    await rechecked;
    await page.getByText('No unlinked docket rows match a document already in this case.').waitFor();
    await context.close();
  });
});

describe('dates', () => {
  it.each(['America/Los_Angeles', 'Pacific/Kiritimati'])(
    'shows a filing date as its calendar day in %s',
    async (timezoneId) => {
      const { page, context } = await openDocket(12, { timezoneId });
      await expect.poll(() => entryRow(page, 'SUMMONS WITH NOTICE').innerText()).toContain('06/19/2023');
      await expect.poll(() => entryRow(page, 'NOTICE OF APPEARANCE').innerText()).toContain('03/24/2026');
      await context.close();
    },
  );
});

describe('the viewer beside the docket', () => {
  it('opens a filing mirrored into the case with its pages drawn, the docket still beside it', async () => {
    // The docket's SUMMONS WITH NOTICE is the case's document 126.
    const summons = seedState().documents.find((d) => d.id === 126)!;
    const { page, context } = await openDocket(12);
    await entryRow(page, 'SUMMONS WITH NOTICE').getByRole('button', { name: 'Open doc' }).click();
    const viewer = page.getByRole('region', { name: 'Document #126' });
    await viewer.locator('[data-page-number="1"] canvas[data-drawn="true"]').waitFor();
    await expect.poll(() => viewer.locator('#documentviewer-title').innerText()).toBe(summons.filename);
    await page.getByRole('list', { name: 'Docket entries' }).waitFor();
    await expectAccessible(page, 'the docket with the viewer beside it');
    await viewer.getByRole('button', { name: 'Close viewer' }).click();
    await viewer.waitFor({ state: 'detached' });
    await context.close();
  });
});
