// The case analyses against the local backend, as the attorney unless said: the statutory
// analysis card of the Modules tab, the Defense tab (sealed snapshot, briefing, action items)
// and the Coverage tab, with the page's clock in the test's hands where time matters.
import type { Browser, BrowserContextOptions, Locator, Page } from 'playwright-core';
import {
  addFault,
  advanceWorkflows,
  bindAnalysis,
  clearRequests,
  fileCaseDocument,
  holdWorkflows,
  requests,
  resetBackend,
  setActionItems,
} from './support/backend';
import { expectAccessible } from './support/axe';
import { launchBrowser, openPage } from './support/browser';
import { answered, runUntilAsked } from './support/clock';
import { CLIENT } from './support/ports';
import { signInAs, type SeedUserId } from './support/session';

// Case 12 (Dana Okoro's firm, Priya Nair may read it): an analysis with §240(1) evidence present
// and three policies on file. Case 30, of the same firm, has no briefing and a current sealed
// snapshot, approved, whose law cites an official source at a web address, one whose address
// would run script, and a gap.

let browser: Browser;
beforeAll(async () => {
  browser = await launchBrowser();
});
afterAll(() => browser.close());
beforeEach(async () => {
  await resetBackend();
  await holdWorkflows();
});

interface OpenOptions {
  user?: SeedUserId;
  clock?: boolean;
  context?: BrowserContextOptions;
  /** Runs before the page loads: listeners that must see its first requests. */
  prepare?: (page: Page) => void;
}

async function openCase(
  path: string,
  { user = 'u-attorney', clock = false, context = {}, prepare }: OpenOptions = {},
) {
  const opened = await openPage(browser, { viewport: { width: 1400, height: 900 }, ...context });
  await signInAs(opened.context, user);
  if (clock) await opened.page.clock.install();
  prepare?.(opened.page);
  await opened.page.goto(`${CLIENT}${path}`);
  return opened;
}

const region = (page: Page | Locator, name: string) => page.getByRole('region', { name, exact: true });
const card = (page: Page) => region(page, 'Statutory analysis');
const snapshotPanel = (page: Page) => region(page, 'Sealed application snapshot');
const reads = (path: string) => async () =>
  (await requests((r) => r.method === 'GET' && r.path === path)).length;
const analysisReads = reads('/api/cases/12/labor-law-analysis');
const snapshotReads = reads('/api/cases/30/labor-law-analysis/snapshots');

/** The address the Documents tab was opened with, once the tab row shows it open. */
async function openedDocuments(page: Page) {
  await expect
    .poll(() => page.getByRole('tab', { name: 'Documents', exact: true }).getAttribute('aria-selected'))
    .toBe('true');
  return new URL(page.url()).searchParams.get('tab');
}

/** The text the document viewer has marked as the cited passage, once it has marked one. */
async function highlighted(page: Page): Promise<string> {
  const marks = page.locator('[data-page-number] [data-highlight] mark');
  return (await marks.count()) ? (await marks.allInnerTexts()).join(' ') : '';
}

/** The automatic accessibility checks over the regions named. */
async function violations(page: Page, ...regions: string[]) {
  await page.addScriptTag({ path: 'node_modules/axe-core/axe.min.js' });
  return page.evaluate(async (names) => {
    const axe = (
      window as unknown as { axe: { run: (context: unknown) => Promise<{ violations: { id: string }[] }> } }
    ).axe;
    const include = names.map((name) => document.querySelector(`section[aria-label="${name}"]`)!);
    const { violations: found } = await axe.run({ include });
    return found.map((v) => v.id);
  }, regions);
}

describe('the statutory analysis card', () => {
  it.each([
    ['the number 12', 'number' as const],
    ['the text "012"', 'padded' as const],
  ])('refuses an analysis that names case 12 as %s', async (_, analysis) => {
    await bindAnalysis(12, { analysis });
    const { page, context } = await openCase('/cases/12?tab=Modules');
    await card(page).getByText('Analysis is not bound to this case.').waitFor();
    await expect.poll(() => card(page).getByRole('button').count()).toBe(0);
    await context.close();
  });

  it('shows the backend’s words for an analysis service answered 503', async () => {
    await addFault({
      method: 'GET',
      path: '/api/cases/12/labor-law-analysis',
      status: 503,
      body: { detail: 'Labor Law analysis is not provisioned in this environment.' },
    });
    const { page, context } = await openCase('/cases/12?tab=Modules');
    await card(page).getByText('Labor Law analysis is not provisioned in this environment.').waitFor();
    await context.close();
  });

  it('opens and closes its sections from Enter and Space, one at a time', async () => {
    const { page, context, errors } = await openCase('/cases/12?tab=Modules');
    const main = card(page).getByRole('button', { name: /NY Labor Law §240\(1\)/ });
    const scaffold = card(page).getByRole('button', { name: /NY Labor Law §240\(3\)/ });
    await expect.poll(() => main.getAttribute('aria-expanded')).toBe('true');
    await scaffold.focus();
    await page.keyboard.press('Enter');
    await expect.poll(() => scaffold.getAttribute('aria-expanded')).toBe('true');
    await expect.poll(() => main.getAttribute('aria-expanded')).toBe('false');
    await card(page)
      .getByRole('region', { name: /NY Labor Law §240\(3\)/ })
      .waitFor();
    await page.keyboard.press('Space');
    await expect.poll(() => scaffold.getAttribute('aria-expanded')).toBe('false');
    await main.focus();
    await page.keyboard.press('Space');
    await expect.poll(() => main.getAttribute('aria-expanded')).toBe('true');
    expect(errors).toEqual([]);
    await context.close();
  });

  it('opens a passage in the Documents tab with its quote as the citation', async () => {
    const { page, context } = await openCase('/cases/12?tab=Modules');
    const passage = card(page).getByRole('button', {
      name: /^Verified Complaint, p\. \d+ "Defendants failed/,
    });
    await passage.focus();
    await page.keyboard.press('Enter');
    await expect(openedDocuments(page)).resolves.toBe('Documents');
    await expect.poll(() => highlighted(page)).toContain('Defendants failed');
    await context.close();
  });

  it('reloads once for a change of the case, and stops a reload that takes longer than 30 s', async () => {
    const { page, context } = await openCase('/cases/12?tab=Modules', { clock: true });
    await card(page).getByText('M5 Legal Facts-to-Law Engine').waitFor();
    await clearRequests();

    await fileCaseDocument(12, 'Supplemental bill of particulars.pdf');
    await runUntilAsked(page, '/api/cases/12/pulse');
    await expect.poll(analysisReads).toBe(1);
    await card(page).getByText('M5 Legal Facts-to-Law Engine').waitFor();
    // The next polls see the same change: nothing more is read.
    await runUntilAsked(page, '/api/cases/12/pulse');
    await runUntilAsked(page, '/api/cases/12/pulse');
    await expect(analysisReads()).resolves.toBe(1);

    await addFault({ method: 'GET', path: '/api/cases/12/labor-law-analysis', delayMs: 35_000 });
    const asked = page.waitForRequest((r) => r.url().endsWith('/api/cases/12/labor-law-analysis'));
    await fileCaseDocument(12, 'Amended verified complaint.pdf');
    await runUntilAsked(page, '/api/cases/12/pulse');
    await asked;
    await card(page)
      .getByText(/Evaluating statutory decision graphs for matter #12/)
      .waitFor();
    await page.clock.runFor(30_000);
    await card(page).getByText('The refresh took longer than 30 seconds and was stopped.').waitFor();
    await context.close();
  });
});

describe('the sealed snapshot', () => {
  it.each([
    ['a superseded snapshot of another case', 'superseded_other_case' as const],
    ['a current snapshot whose payload names another case', 'payload_other_case' as const],
  ])('shows nothing of an answer holding %s', async (_, snapshots) => {
    await bindAnalysis(30, { snapshots });
    const { page, context } = await openCase('/cases/30?tab=Defense');
    await snapshotPanel(page).getByText('The sealed snapshot could not be verified for this case.').waitFor();
    await expect
      .poll(() =>
        snapshotPanel(page)
          .getByText(/Application snapshot v/)
          .count(),
      )
      .toBe(0);
    await context.close();
  });

  it('tells a snapshot runtime answered 503 apart', async () => {
    await addFault({ method: 'GET', path: '/api/cases/30/labor-law-analysis/snapshots', status: 503 });
    const { page, context } = await openCase('/cases/30?tab=Defense');
    await snapshotPanel(page).getByText('The snapshot runtime is not active in this environment.').waitFor();
    await context.close();
  });

  it('links an official source only at a web address', async () => {
    const { page, context } = await openCase('/cases/30?tab=Defense');
    const law = region(snapshotPanel(page), 'Law');
    await law.getByText('Blake v. Neighborhood Hous. Servs. of N.Y. City, 1 N.Y.3d 280').waitFor();
    const links = law.getByRole('link');
    await expect
      .poll(() => links.evaluateAll((all) => all.map((a) => [a.textContent, a.getAttribute('href')])))
      .toEqual([
        ['official source', 'https://reporter.example.gov/ny3d/13/599'],
        ['official catalog', 'https://catalog.example.gov/search?cite=81+N.Y.2d+494'],
      ]);
    await expect.poll(() => law.getByText('official source', { exact: true }).count()).toBe(2);
    await expect.poll(() => snapshotPanel(page).locator('a[href^="javascript:"]').count()).toBe(0);
    await context.close();
  });

  it('opens a sealed fact in the Documents tab with its quote as the citation', async () => {
    const { page, context } = await openCase('/cases/30?tab=Defense');
    const applications = region(snapshotPanel(page), 'Applications');
    const fact = applications.getByRole('button', { name: /^Doc #\d+ p\.\d+ · chars \d+–\d+$/ }).first();
    const cited = /p\.(\d+)/.exec((await fact.getAttribute('aria-label')) ?? (await fact.innerText()))![1];
    await fact.click();
    await expect(openedDocuments(page)).resolves.toBe('Documents');
    await page.getByText(`PDF highlight found on p.${cited}`).waitFor();
    await expect.poll(() => highlighted(page)).not.toBe('');
    await context.close();
  });

  it('passes the automatic accessibility checks with every part of a memo shown', async () => {
    // Case 45's snapshot is stale and its approval expired.
    const { page, context } = await openCase('/cases/45?tab=Defense');
    await snapshotPanel(page).getByText('Defense Brief — Application snapshot v2').waitFor();
    await region(page, 'Action Items').waitFor();
    await expect(
      violations(page, 'Sealed application snapshot', 'Briefing', 'Action Items'),
    ).resolves.toEqual([]);
    await expectAccessible(page, 'the Defense tab with a stale snapshot');
    await page.getByRole('tab', { name: 'Modules', exact: true }).click();
    await card(page).getByText('M5 Legal Facts-to-Law Engine').waitFor();
    await expect(violations(page, 'Statutory analysis')).resolves.toEqual([]);
    await expectAccessible(page, 'the Modules tab with the statutory analysis');
    await page.getByRole('tab', { name: 'Coverage', exact: true }).click();
    await region(page, 'Commercial General Liability').waitFor();
    await expect(violations(page, 'Commercial General Liability')).resolves.toEqual([]);
    await expectAccessible(page, 'the Coverage tab');
    await context.close();
  });

  it('reloads once for a change of the case', async () => {
    const { page, context } = await openCase('/cases/30?tab=Defense', { clock: true });
    await snapshotPanel(page).getByText('Defense Brief — Application snapshot v2').waitFor();
    await clearRequests();
    await fileCaseDocument(30, 'Supplemental bill of particulars.pdf');
    await runUntilAsked(page, '/api/cases/30/pulse');
    await expect.poll(snapshotReads).toBe(1);
    await snapshotPanel(page).getByText('Defense Brief — Application snapshot v2').waitFor();
    await runUntilAsked(page, '/api/cases/30/pulse');
    await runUntilAsked(page, '/api/cases/30/pulse');
    await expect(snapshotReads()).resolves.toBe(1);
    await context.close();
  });
});

describe('the briefing and action items', () => {
  it('generates a missing briefing and shows it in sections', async () => {
    const { page, context } = await openCase('/cases/30?tab=Defense', { clock: true });
    const briefing = region(page, 'Briefing');
    await briefing.getByText('No briefing generated yet').waitFor();
    // The run's clock moves only once the backend has started the run.
    const started = answered(page, '/api/pipeline/case/30/brief');
    await briefing.getByRole('button', { name: 'Generate Briefing' }).click();
    await briefing.getByRole('button', { name: 'Generating…' }).waitFor();
    await started;
    await advanceWorkflows(10_000);
    await runUntilAsked(page, '/api/pipeline/case/30/status');
    await briefing
      .getByRole('heading', { name: /^Generated briefing · as of \w{3} \d{1,2}, \d{4}$/ })
      .waitFor();
    const overview = briefing.getByRole('button', { name: 'Summary' });
    await expect.poll(() => overview.count()).toBe(0);
    const first = briefing.getByRole('button', { name: 'CASE OVERVIEW' });
    await expect.poll(() => first.getAttribute('aria-expanded')).toBe('true');
    await expect
      .poll(() => briefing.getByRole('button', { name: 'DAMAGES' }).getAttribute('aria-expanded'))
      .toBe('false');
    await expectAccessible(page, 'the Defense tab with a generated briefing');
    await context.close();
  });

  it('offers a viewer no way to generate one', async () => {
    let roleKnown!: Promise<unknown>;
    const { page, context } = await openCase('/cases/30?tab=Defense', {
      user: 'u-viewer',
      prepare: (p) => void (roleKnown = p.waitForResponse((r) => r.url().endsWith('/api/auth/me'))),
    });
    const briefing = region(page, 'Briefing');
    await briefing.getByText('No briefing generated yet').waitFor();
    await roleKnown;
    await snapshotPanel(page).getByText('Defense Brief — Application snapshot v2').waitFor();
    await expect.poll(() => briefing.getByRole('button').count()).toBe(0);
    await context.close();
  });

  it('reads a date-only deadline as that day in New York', async () => {
    await setActionItems(12, [
      {
        id: 1,
        action: 'Depose the foreman',
        deadline: '2024-03-05',
        priority: 'urgent',
        status: 'in_progress',
      },
    ]);
    const { page, context } = await openCase('/cases/12?tab=Defense', {
      context: { timezoneId: 'America/New_York' },
    });
    const item = region(page, 'Action Items').getByRole('listitem');
    await item.getByText('Due: 03/05/2024', { exact: true }).waitFor();
    await expect
      .poll(() => item.innerText())
      .toMatch(/Depose the foreman\s*Due: 03\/05\/2024\s*urgent\s*in progress/);
    await context.close();
  });
});

describe('the coverage tab', () => {
  it('lists the policies on file', async () => {
    const { page, context } = await openCase('/cases/12?tab=Coverage');
    const general = region(page, 'Commercial General Liability');
    await general.getByText('Tender Accepted').waitFor();
    await expect.poll(() => general.getByText('$0', { exact: true }).count()).toBe(1);
    await region(page, 'Additional Insured').getByText('$5,000,000').first().waitFor();
    await region(page, 'Coverage').getByText('Not extracted').waitFor();
    await context.close();
  });

  it('shows an error line, not an empty case, after the answers 500, each attempt reported', async () => {
    await addFault({ method: 'GET', path: '/api/cases/12/coverages', status: 500, count: 4 });
    const { page, context } = await openCase('/cases/12?tab=Coverage', { clock: true });
    const failed = page.getByRole('alert').filter({ hasText: 'Coverages error: 500' });
    // The cache tries four times, waiting longer each time.
    while (!(await failed.isVisible())) await page.clock.runFor(1_000);
    await expect.poll(() => page.getByText('Coverage not populated yet').count()).toBe(0);
    const reported = async () =>
      (await requests((r) => r.path === '/api/telemetry/perf'))
        .flatMap((r) => (r.body as { events: { name: string; metadata: Record<string, unknown> }[] }).events)
        .filter((e) => e.name === 'case.coverages')
        .map((e) => e.metadata);
    const asked = reads('/api/cases/12/coverages');
    await expect.poll(reported).toHaveLength(await asked());
    await expect(asked()).resolves.toBe(4);
    expect(await reported()).toEqual(Array(4).fill({ case_id: 12, status: 500, count: 0 }));

    await failed.getByRole('button', { name: 'Retry' }).click();
    await region(page, 'Commercial General Liability').waitFor();
    await context.close();
  });
});
