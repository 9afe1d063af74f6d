import { readFile } from 'node:fs/promises';
import type { Browser, Page } from 'playwright-core';
import { addFault, requests, resetBackend } from './support/backend';
import { pathOf, signInOnPage } from './support/app';
import { expectAccessible } from './support/axe';
import { launchBrowser, openPage } from './support/browser';
import { CLIENT } from './support/ports';
import { signInAs, type SeedUserId } from './support/session';

let browser: Browser;
beforeAll(async () => {
  browser = await launchBrowser();
});
afterAll(() => browser.close());
beforeEach(() => resetBackend());

const NO_BUILDER = 'This report has no data builder yet — it is not available to run.';
const DEADLINES_RUN = '/api/reports/docket%2Fupcoming%20deadlines/run';

async function openReports(user: SeedUserId = 'u-cfo', options: Parameters<Browser['newContext']>[0] = {}) {
  const opened = await openPage(browser, { viewport: { width: 1400, height: 900 }, ...options });
  await signInAs(opened.context, user);
  await opened.page.goto(`${CLIENT}/reports`);
  await opened.page.getByRole('heading', { name: 'Reports', exact: true }).waitFor();
  return opened;
}

const templateButton = (page: Page, title: string) =>
  page
    .getByRole('navigation', { name: 'Report templates' })
    .getByRole('button', { name: new RegExp(`^${title}`) });

async function runTemplate(page: Page, title: string) {
  await templateButton(page, title).click();
  await page.getByRole('button', { name: 'Run report' }).click();
}

const table = (page: Page) => page.locator('.report-print-area table');
const runPosts = () => requests((r) => r.method === 'POST' && r.path.startsWith('/api/reports/'));

describe('reports page', () => {
  it('lands a finance user here after sign-in and runs the first template', async () => {
    const { page, context, errors } = await openPage(browser);
    await page.goto(`${CLIENT}/`);
    await signInOnPage(page, 'u-cfo');
    await page.getByRole('heading', { name: 'Reports', exact: true }).waitFor();
    await expect.poll(() => pathOf(page)).toBe('/reports');
    await expect
      .poll(() => templateButton(page, 'Portfolio exposure').getAttribute('aria-pressed'))
      .toBe('true');
    await page.getByRole('button', { name: 'Run report' }).click();
    await page.getByText('72 rows').waitFor();
    await expect.poll(() => table(page).getByRole('link').first().isVisible()).toBe(true);
    expect(errors).toEqual([]);
    await context.close();
  });

  it('runs a template whose id holds a slash and a space through one encoded path segment', async () => {
    const { page, context } = await openReports();
    await runTemplate(page, 'Upcoming deadlines');
    await page.getByRole('region', { name: 'Data gaps in this run' }).waitFor();
    await expect.poll(() => page.locator('.report-print-area header').innerText()).toMatch(/Partial/);
    const [post] = await runPosts();
    expect(post).toMatchObject({
      path: DEADLINES_RUN,
      contentType: 'application/json',
      body: { filters: {} },
    });
    await context.close();
  });

  it('shows the amber box for a template the backend has no builder for, and can try again', async () => {
    const { page, context } = await openReports();
    await runTemplate(page, 'Settlement authority');
    await expect.poll(() => page.getByRole('alert').innerText()).toBe(NO_BUILDER);
    await expect.poll(() => page.getByRole('button', { name: 'Run report' }).isEnabled()).toBe(true);
    await context.close();
  });

  it('sends nothing for a template that cannot be run', async () => {
    const { page, context } = await openReports();
    await templateButton(page, 'Carrier tenders').click();
    const button = page.getByRole('button', { name: 'Not available yet' });
    await expect.poll(() => button.isDisabled()).toBe(true);
    await button.click({ force: true });
    await expect
      .poll(() =>
        page.getByText("This report is defined but has no data builder yet, so it can't be run.").isVisible(),
      )
      .toBe(true);
    await expect.poll(() => runPosts()).toEqual([]);
    await context.close();
  });

  it('keeps a delayed run of one template from showing under the next one selected', async () => {
    await addFault({ method: 'POST', path: '/api/reports/portfolio-exposure/run', delayMs: 1500 });
    const { page, context } = await openReports();
    const answered = page.waitForResponse((r) => r.url().endsWith('/api/reports/portfolio-exposure/run'));
    await page.getByRole('button', { name: 'Run report' }).click();
    await templateButton(page, 'Upcoming deadlines').click();
    const busy = page.getByRole('button', { name: 'Running…' });
    await expect.poll(() => busy.isDisabled()).toBe(true);
    await answered;
    await page.getByRole('button', { name: 'Run report' }).waitFor();
    await expect
      .poll(() => page.getByRole('heading', { level: 1, name: 'Upcoming deadlines' }).isVisible())
      .toBe(true);
    await expect.poll(() => table(page).count()).toBe(0);
    await context.close();
  });

  it('links cells to their case only where the row names one, navigating in the page', async () => {
    const { page, context } = await openReports('u-attorney');
    await runTemplate(page, 'Liability posture');
    const intake = table(page).getByRole('row').filter({ hasText: 'Intake: Bronx scaffold collapse' });
    await intake.waitFor();
    await expect.poll(() => intake.getByRole('link').count()).toBe(0);
    const link = table(page).getByRole('link').first();
    const href = (await link.getAttribute('href'))!;
    expect(href).toMatch(/^\/cases\/[1-9]\d*$/);
    await page.evaluate(() => ((window as unknown as { stayed: boolean }).stayed = true));
    await link.click();
    await page.waitForURL(`${CLIENT}${href}`);
    await expect
      .poll(() => page.evaluate(() => (window as unknown as { stayed?: boolean }).stayed))
      .toBe(true);
    await context.close();
  });

  it('prints only the print area, with every row of the table', async () => {
    const { page, context } = await openReports('u-admin');
    await page.getByRole('button', { name: 'Run report' }).click();
    await page.getByText('72 rows').waitFor();
    await expect.poll(() => table(page).locator('tbody tr[data-index]').count()).toBeLessThan(72);
    await page.emulateMedia({ media: 'print' });
    const rows = table(page).locator('tbody tr[data-index]');
    await expect.poll(() => rows.count()).toBe(72);
    await expect.poll(() => rows.last().isVisible()).toBe(true);
    for (const hidden of [
      page.getByRole('banner'),
      page.getByRole('button', { name: 'Copy' }),
      templateButton(page, 'Portfolio exposure'),
    ])
      await expect.poll(() => hidden.isVisible()).toBe(false);
    await expect
      .poll(() => page.getByText('Draft work product generated by Kestrin.', { exact: false }).isVisible())
      .toBe(true);
    await context.close();
  });
});

describe('accessibility', () => {
  const scan = (page: Page) =>
    page.evaluate(async () => {
      const axe = (
        window as unknown as { axe: { run: (context: unknown) => Promise<{ violations: { id: string }[] }> } }
      ).axe;
      const { violations } = await axe.run({
        include: [['nav[aria-label="Report templates"]'], ['section[aria-label="Report"]']],
      });
      return violations.map((v) => v.id);
    });

  it('names every control and passes the automatic checks, with a result and with an unrunnable template', async () => {
    const { page, context } = await openReports();
    await runTemplate(page, 'Upcoming deadlines');
    await page.getByRole('region', { name: 'Data gaps in this run' }).waitFor();
    await page.addScriptTag({ path: 'node_modules/axe-core/axe.min.js' });
    await expect.poll(() => scan(page)).toEqual([]);
    await expectAccessible(page, 'the reports page with a run');
    await templateButton(page, 'Carrier tenders').click();
    await page.getByRole('button', { name: 'Not available yet' }).waitFor();
    await expect.poll(() => scan(page)).toEqual([]);
    await expectAccessible(page, 'the reports page with a template that cannot run');
    await context.close();
  });
});

describe('exports', () => {
  async function downloadCsv(page: Page) {
    const [download] = await Promise.all([
      page.waitForEvent('download'),
      page.getByRole('button', { name: 'CSV' }).click(),
    ]);
    return { name: download.suggestedFilename(), bytes: await readFile((await download.path())!) };
  }

  it('downloads the run as CSV named after the template and the run', async () => {
    const { page, context } = await openReports();
    await page.getByRole('button', { name: 'Run report' }).click();
    const runFact = await page.getByText(/^run [0-9a-f-]{8}$/).innerText();
    const { name, bytes } = await downloadCsv(page);
    expect(name).toBe(`portfolio-exposure_${runFact.slice(4)}.csv`);
    const text = bytes.toString('utf8');
    expect(bytes[0]).not.toBe(0xef);
    expect(text.startsWith('Case,Index number,Venue,Accident date,Status,Labor Law sections,')).toBe(true);
    expect(text.endsWith('\n')).toBe(false);
    await context.close();
  });

  it('writes awkward values so that a sheet neither splits the row nor runs a formula', async () => {
    const { page, context } = await openReports();
    await runTemplate(page, 'Upcoming deadlines');
    await page.getByRole('region', { name: 'Data gaps in this run' }).waitFor();
    const { name, bytes } = await downloadCsv(page);
    // The browser makes the slash of the template id safe in the file name.
    expect(name).toMatch(/^docket.upcoming deadlines_run\.csv$/);
    const text = bytes.toString('utf8');
    expect(text.split('\n')[0]).toBe('Case,Deadline,Action,Priority,Counsel note');
    for (const field of [
      '"Adjourned, per stipulation"',
      '"Plaintiff served a ""supplemental"" bill of particulars"',
      '"Serve demand for authorizations\nthen follow up with the carrier"',
      '"Carrier tender open\rno answer yet"',
      'Ref\t24-118 in the claim file',
      '"\'=HYPERLINK(""https://example.invalid/claim"",""Open claim"")"',
      ",'+1 212 555 0100 (adjuster)",
      ',-12\n',
    ])
      expect(text).toContain(field);
    await context.close();
  });

  async function copyDeadlines(page: Page) {
    await runTemplate(page, 'Upcoming deadlines');
    await page.getByRole('region', { name: 'Data gaps in this run' }).waitFor();
    await page.getByRole('button', { name: 'Copy' }).click();
  }

  it('copies the run as tab-separated text when the clipboard is granted', async () => {
    const { page, context } = await openReports('u-cfo', {
      permissions: ['clipboard-read', 'clipboard-write'],
    });
    await copyDeadlines(page);
    await page.getByText('Report copied').waitFor();
    await expect.poll(() => page.getByText('Tab-separated, ready to paste.').isVisible()).toBe(true);
    const copied = await page.evaluate(() => navigator.clipboard.readText());
    const lines = copied.split('\n');
    expect(lines[0]).toBe('Case\tDeadline\tAction\tPriority\tCounsel note');
    // Every line keeps its five columns: values lost their own tabs and line breaks.
    expect(lines.every((line) => line.split('\t').length === 5)).toBe(true);
    expect(copied).toContain('Serve demand for authorizations then follow up with the carrier');
    expect(copied).toContain('\t\'=HYPERLINK("https://example.invalid/claim","Open claim")');
    await context.close();
  });

  it('says so when the clipboard is refused', async () => {
    const { page, context } = await openReports();
    // The browser itself refuses: the permission is denied for this context and origin.
    const cdp = await context.newCDPSession(page);
    const { targetInfo } = await cdp.send('Target.getTargetInfo');
    await cdp.send('Browser.setPermission', {
      browserContextId: targetInfo.browserContextId,
      origin: CLIENT,
      permission: { name: 'clipboard-write' },
      setting: 'denied',
    });
    await copyDeadlines(page);
    await page.getByText('Could not copy report').waitFor();
    await expect
      .poll(() => page.getByRole('heading', { level: 1, name: 'Upcoming deadlines' }).isVisible())
      .toBe(true);
    await context.close();
  });
});
