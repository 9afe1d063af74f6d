// The Documents tab against the local backend: the three views of a seeded case, the search
// kept in the address, a date correction, the viewer beside the list, the recovery of failed
// files with the counts followed under the page's clock, and what a viewer may not do.
import type { Browser, BrowserContextOptions, Page } from 'playwright-core';
import { seedState } from '../devbackend/src/store/state';
import { advanceWorkflows, holdWorkflows, requests, resetBackend } from './support/backend';
import { expectAccessible } from './support/axe';
import { launchBrowser, openPage } from './support/browser';
import { runUntilAsked } from './support/clock';
import { hold } from './support/hold';
import { allRead, probedReads, probeReads } from './support/readProbe';
import { BACKEND, CLIENT } from './support/ports';
import { signInAs, type SeedUserId } from './support/session';

// Cases 12 and 21 belong to the firm of u-attorney and u-viewer. Case 21 holds a failed scan
// below its retry limit and a damaged file that cannot be retried; case 12 one damaged file.
const seed = seedState();
const inCase = (caseId: number) => seed.documents.filter((d) => d.case_id === caseId);
const case12 = inCase(12);
const byName = (caseId: number, start: string) => inCase(caseId).find((d) => d.filename.startsWith(start))!;
const scan = byName(21, 'Scanned Authorization');
const damaged = byName(21, 'Deposition Exhibit 4');
const osha = byName(12, 'OSHA Citation');

let browser: Browser;
beforeAll(async () => {
  browser = await launchBrowser();
});
afterAll(() => browser.close());
beforeEach(async () => {
  await resetBackend();
  // Retried files finish only when a test moves the clock, however slow the machine is.
  await holdWorkflows();
});

async function openTab(path: string, user: SeedUserId = 'u-attorney', options: BrowserContextOptions = {}) {
  const opened = await openPage(browser, { viewport: { width: 1400, height: 900 }, ...options });
  const token = await signInAs(opened.context, user);
  await opened.page.goto(`${CLIENT}${path}`);
  await opened.page.getByRole('toolbar', { name: 'Document selection' }).waitFor();
  return { ...opened, token };
}

const row = (page: Page, id: number) => page.locator(`[data-document-row="${id}"]`);
const search = (page: Page) => page.getByRole('searchbox', { name: 'Search documents' });
const params = (page: Page) => new URL(page.url()).searchParams;
const ingestion = (page: Page) => page.getByRole('region', { name: 'File ingestion' });
const failedList = (page: Page) => page.getByRole('list', { name: 'Failed documents' });

describe('the list views', () => {
  it('files the case by family, dates it on a timeline and sorts it in a table, keeping the view in the address', async () => {
    // Tall enough for every row of the case, which the views draw only near the view.
    const { page, context } = await openTab('/cases/12?tab=Documents', 'u-attorney', {
      viewport: { width: 1400, height: 2400 },
    });
    const folders = page.getByRole('list', { name: 'Document folders' });
    const medical = folders.getByRole('button', { name: /^Medical Records/ });
    await expect.poll(() => medical.getAttribute('aria-expanded')).toBe('false');
    await expect.poll(() => folders.locator('[data-document-row]').count()).toBe(0);
    await medical.click();
    const records = byName(12, 'Emergency Department Records');
    await row(page, records.id).getByText('Emergency Department Records - Edwin Rosario').waitFor();
    await expectAccessible(page, 'the Documents tab’s folders with one open');
    const entries = await page.evaluate(() => window.history.length);

    await page.getByRole('button', { name: 'Timeline', exact: true }).click();
    const timeline = page.getByRole('list', { name: 'Document timeline' });
    await timeline.waitFor();
    await expect.poll(() => params(page).get('docs_view')).toBe('timeline');
    const dated = case12
      .filter((d) => d.document_date)
      .sort((a, b) => a.document_date!.localeCompare(b.document_date!));
    const shownRows = () =>
      timeline
        .locator('[data-document-row]')
        .evaluateAll((rows) => rows.map((r) => Number(r.getAttribute('data-document-row'))));
    await expect.poll(shownRows).toEqual(dated.map((d) => d.id));
    const undated = timeline.getByRole('button', { name: /^No date extracted/ });
    await expect.poll(() => undated.innerText()).toMatch(new RegExp(`${case12.length - dated.length}$`));
    await undated.click();
    await expect.poll(async () => (await shownRows()).length).toBe(case12.length);
    await expectAccessible(page, 'the Documents tab’s timeline');

    await page.getByRole('button', { name: 'Table', exact: true }).click();
    const table = page.getByRole('table');
    await expect.poll(() => table.locator('tbody tr').count()).toBe(case12.length);
    await table.getByRole('button', { name: 'Pages' }).click();
    await expect
      .poll(() => table.getByRole('columnheader', { name: 'Pages ↑' }).getAttribute('aria-sort'))
      .toBe('ascending');
    const expected = [...case12]
      .sort((a, b) => (a.page_count ?? -1) - (b.page_count ?? -1))
      .map((d) => (d.page_count === null ? '—' : String(d.page_count)));
    await expect.poll(() => table.locator('tbody tr td:nth-child(6)').allInnerTexts()).toEqual(expected);
    await expectAccessible(page, 'the Documents tab’s table, sorted');
    // The view replaced the entry; it never added one.
    await expect.poll(() => params(page).get('docs_view')).toBe('list');
    await expect.poll(() => page.evaluate(() => window.history.length)).toBe(entries);
    await context.close();
  });

  it('keeps the search in the address across a reload, with every folder open', async () => {
    const { page, context } = await openTab('/cases/12?tab=Documents');
    await search(page).pressSequentially('osha');
    await expect.poll(() => params(page).get('docs_query')).toBe('osha');
    await page.getByText(`1 of ${case12.length}`).waitFor();
    await row(page, osha.id).waitFor();

    await page.reload();
    await row(page, osha.id).getByText('OSHA Citation And Notification Of Penalty').waitFor();
    await expect.poll(() => search(page).inputValue()).toBe('osha');
    await expect.poll(() => page.locator('[data-document-row]').count()).toBe(1);
    await search(page).fill('no such paper');
    await page.getByText('No documents match “no such paper”').waitFor();
    await context.close();
  });
});

describe('a date correction', () => {
  it('shows the new date at once, before the case is read again, in a time zone west of UTC', async () => {
    const { page, context } = await openTab('/cases/12?tab=Documents&docs_view=timeline', 'u-attorney', {
      timezoneId: 'America/Los_Angeles',
    });
    const target = case12.find((d) => d.document_date)!;
    await row(page, target.id).hover();
    await row(page, target.id).getByRole('button', { name: 'Set document date' }).click();
    const dialog = page.getByRole('dialog', { name: 'Correct document date' });
    await dialog.getByLabel('Document date').fill('2019-03-05');
    const refetch = await hold(context, 'GET', '/api/cases/12');
    await dialog.getByRole('button', { name: 'Save date' }).click();
    await refetch.held;
    await row(page, target.id).getByText('03/05/2019').waitFor();
    // The oldest date now, so the timeline opens with it.
    await expect
      .poll(() => page.locator('[data-document-row]').first().getAttribute('data-document-row'))
      .toBe(String(target.id));
    await expect
      .poll(() => page.evaluate(() => document.activeElement?.id))
      .toBe(`document-${target.id}-date-trigger`);
    const patch = await requests(
      (r) => r.method === 'PATCH' && r.path === `/api/cases/12/documents/${target.id}/date`,
    );
    expect(patch.map((r) => r.body)).toEqual([{ document_date: '2019-03-05' }]);
    await refetch.release();
    await page.reload();
    await row(page, target.id).getByText('03/05/2019').waitFor();
    await context.close();
  });
});

describe('exhibits from the list', () => {
  it("marks a row's document for the case's exhibit basket without opening it", async () => {
    const { page, context } = await openTab('/cases/12?tab=Documents&docs_query=osha');
    await row(page, osha.id).getByRole('button', { name: 'Add to exhibits' }).click();
    await page.getByRole('button', { name: 'Exhibits (1)' }).click();
    const basket = page.getByRole('dialog', { name: 'Exhibit basket' });
    await basket.getByText(osha.filename).first().waitFor();
    await expect.poll(() => page.getByRole('region', { name: 'Document viewer' }).count()).toBe(0);
    await context.close();
  });
});

describe('the viewer beside the list', () => {
  it('opens a document next to the list, alone in reading mode, and closes it', async () => {
    const { page, context } = await openTab('/cases/12?tab=Documents&docs_query=osha');
    await row(page, osha.id)
      .getByRole('button', { name: new RegExp(`^Preview #${osha.id} `) })
      .click();
    const viewer = page.getByRole('region', { name: 'Document viewer' });
    await viewer.locator('[data-page-number="1"] canvas[data-drawn="true"]').waitFor();
    await expect.poll(() => viewer.locator('#documentviewer-title').innerText()).toBe(osha.filename);
    await expect.poll(() => row(page, osha.id).getAttribute('aria-current')).toBe('true');
    const list = page.getByRole('region', { name: 'Case documents' });
    const width = async (region: typeof list) => (await region.boundingBox())!.width;
    const tabWidth = (await width(list)) + (await width(viewer));
    expect(Math.abs((await width(list)) / tabWidth - 0.36)).toBeLessThan(0.01);
    await expectAccessible(page, 'the Documents tab with the viewer beside the list');

    await viewer.getByRole('button', { name: 'Reading' }).click();
    await page.getByRole('toolbar', { name: 'Document selection' }).waitFor({ state: 'detached' });
    await viewer.getByRole('button', { name: 'Split' }).click();
    await page.getByRole('toolbar', { name: 'Document selection' }).waitFor();
    await viewer.getByRole('button', { name: 'Close viewer' }).click();
    await viewer.waitFor({ state: 'detached' });
    await expect.poll(() => width(list)).toBe(tabWidth);
    await context.close();
  });
});

describe('recovery of failed files', () => {
  const openReview = async (page: Page) => {
    await ingestion(page).getByRole('button', { name: 'Show file ingestion details' }).click();
    await failedList(page).waitFor();
  };

  it('retries a failed file and dismisses one at its limit with a second click', async () => {
    const { page, context } = await openTab('/cases/21?tab=Documents');
    await expect.poll(() => ingestion(page).innerText()).toContain('2 file failures');
    await openReview(page);
    const scanItem = failedList(page).getByRole('listitem').filter({ hasText: scan.filename });
    await scanItem.getByRole('button', { name: 'Retry' }).click();
    await page.getByText(`Document #${scan.id} retry started`).waitFor();
    await scanItem.waitFor({ state: 'detached' });
    await ingestion(page).getByText('· 1 processing').waitFor();

    const damagedItem = failedList(page).getByRole('listitem').filter({ hasText: damaged.filename });
    await expectAccessible(page, 'the ingestion review of failed files');
    await damagedItem.getByRole('button', { name: 'Dismiss' }).click();
    await damagedItem.getByRole('button', { name: 'Confirm dismiss' }).click();
    await page.getByText(`Document #${damaged.id} discarded`).waitFor();
    await ingestion(page)
      .getByRole('button', { name: /Dismissed failures — 1 retained in the case history/ })
      .click();
    await page.getByRole('list', { name: 'Dismissed documents' }).getByText(damaged.filename).waitFor();
    const writes = await requests((r) => r.method === 'POST' && r.path.startsWith('/api/pipeline/queue/'));
    expect(writes.map((r) => r.path)).toEqual([
      `/api/pipeline/queue/${scan.id}/retry`,
      `/api/pipeline/queue/${damaged.id}/dismiss`,
    ]);
    await context.close();
  });

  it('retries every eligible failure at once and follows the counts every 15 s until the run is done', async () => {
    const integrity = '/api/pipeline/case/21/integrity';
    const { page, context } = await openPage(browser, { viewport: { width: 1400, height: 900 } });
    await signInAs(context, 'u-attorney');
    await page.addInitScript(probeReads, integrity);
    await page.clock.install();
    await page.goto(`${CLIENT}/cases/21?tab=Documents`);
    await openReview(page);
    await ingestion(page).getByText('1 eligible for retry through the durable pipeline').waitFor();
    await page.getByRole('button', { name: 'Retry eligible' }).click();
    await page.getByText('1 failed document queued for durable retry — counts update as it runs').waitFor();
    await ingestion(page).getByText('· 1 processing').waitFor();

    await runUntilAsked(page, integrity);
    await ingestion(page).getByText('· 1 processing').waitFor();
    await advanceWorkflows(8_000);
    await runUntilAsked(page, integrity);
    await expect.poll(() => ingestion(page).innerText()).not.toContain('processing');
    await ingestion(page).getByText('No failures remain eligible for another retry').waitFor();

    // Nothing processes and nothing is left to retry: the counts are not read again.
    await allRead(page);
    const { asked } = await probedReads(page);
    await page.clock.runFor(60_000);
    expect((await probedReads(page)).asked).toBe(asked);
    await context.close();
  });
});

describe('a viewer', () => {
  it('sees no write control, and the backend refuses the writes made directly', async () => {
    const { page, context, token } = await openTab('/cases/21?tab=Documents&docs_query=scanned', 'u-viewer');
    await row(page, scan.id).waitFor();
    await expect.poll(() => page.getByRole('button', { name: 'Set document date' }).count()).toBe(0);
    await expect.poll(() => page.getByRole('button', { name: 'Reprocess' }).count()).toBe(0);
    await ingestion(page).getByRole('button', { name: 'Show file ingestion details' }).click();
    await failedList(page).waitFor();
    await expect
      .poll(() =>
        ingestion(page)
          .getByRole('button', { name: /Retry|Dismiss|Keep|Discard/ })
          .count(),
      )
      .toBe(0);
    await row(page, scan.id).getByRole('checkbox').check();
    const toolbar = page.getByRole('toolbar', { name: 'Document selection' });
    await toolbar.getByRole('button', { name: 'Preview' }).waitFor();
    await expect.poll(() => toolbar.getByRole('button', { name: 'Ask Velbrook' }).count()).toBe(0);
    await expect.poll(() => page.getByText(/not available in this build/).count()).toBe(0);

    const call = (method: string, path: string, body?: unknown) =>
      fetch(`${BACKEND}${path}`, {
        method,
        headers: {
          authorization: `Bearer ${token}`,
          ...(body ? { 'content-type': 'application/json' } : {}),
        },
        body: body ? JSON.stringify(body) : undefined,
      }).then((r) => r.status);
    expect(
      await Promise.all([
        call('PATCH', `/api/cases/21/documents/${scan.id}/date`, { document_date: '2020-01-01' }),
        call('POST', `/api/pipeline/queue/${scan.id}/retry`),
        call('POST', `/api/pipeline/queue/${damaged.id}/dismiss`),
        call('POST', '/api/pipeline/case/21/retry-failed'),
      ]),
    ).toEqual([403, 403, 403, 403]);
    await context.close();
  });
});
