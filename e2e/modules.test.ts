// The Modules tab against the local backend, as the attorney unless said: workflow runs followed
// under Playwright's clock, the run history, the module layout preference and the deposition strip.
import { readFileSync } from 'node:fs';
import type { Browser, Page, Request } from 'playwright-core';
import { addFault, clearFaults, requests, resetBackend } from './support/backend';
import { expectAccessible } from './support/axe';
import { launchBrowser, openPage } from './support/browser';
import { BACKEND, CLIENT } from './support/ports';
import { loginAnswer, signInAs, type SeedUserId } from './support/session';

// Case 12 is on the attorney's and the viewer's access; its seeded history holds a finished
// run of each of the templates named below and two failed ones.
let browser: Browser;
beforeAll(async () => {
  browser = await launchBrowser();
});
afterAll(() => browser.close());
beforeEach(() => resetBackend());

interface OpenOptions {
  clock?: boolean;
  /** Runs before the page loads: listeners and routes that must see its first requests. */
  prepare?: (page: Page) => Promise<void> | void;
}

async function openModules(user: SeedUserId = 'u-attorney', { clock = false, prepare }: OpenOptions = {}) {
  const opened = await openPage(browser, { viewport: { width: 1400, height: 900 }, acceptDownloads: true });
  await signInAs(opened.context, user);
  if (clock) await opened.page.clock.install();
  await prepare?.(opened.page);
  await opened.page.goto(`${CLIENT}/cases/12?tab=Modules`);
  await opened.page.getByRole('region', { name: 'Investigation', exact: true }).waitFor();
  // From here on the page's time moves only when the test moves it, however slow the machine.
  if (clock) await opened.page.clock.pauseAt(await opened.page.evaluate(() => Date.now() + 1_000));
  return opened;
}

/** Calls the backend as a seeded user, as another window of theirs would. */
async function api(user: SeedUserId, method: string, path: string, body?: unknown) {
  const token = (await loginAnswer(user)).access_token as string;
  return fetch(`${BACKEND}${path}`, {
    method,
    headers: {
      authorization: `Bearer ${token}`,
      ...(body === undefined ? {} : { 'content-type': 'application/json' }),
    },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
}

const storedPrefs = async () => (await api('u-attorney', 'GET', '/api/me/prefs')).json();
const history = (page: Page) => page.getByRole('list', { name: 'Workflow runs' });
const historyRow = (page: Page, title: string) =>
  history(page)
    .getByRole('listitem')
    .filter({ has: page.getByText(title, { exact: true }) });
const toast = (page: Page, text: string) => page.locator('[data-sonner-toast]').filter({ hasText: text });
const isStatusPoll = (r: Request) =>
  r.method() === 'GET' && /\/api\/workflows\/runs\/\d+\/status$/.test(r.url());

/** Moves the page's clock one poll on and waits until that poll's answer has arrived. */
async function nextPoll(page: Page) {
  const answered = page.waitForResponse((r) => isStatusPoll(r.request()));
  await page.clock.runFor(1500);
  await answered;
}

async function startDiscoveryDemand(page: Page) {
  const sent = page.waitForRequest((r) => r.method() === 'POST' && r.url().endsWith('/run'));
  const started = page.waitForResponse((r) => r.url().endsWith('/run'));
  const firstPoll = page.waitForResponse((r) => isStatusPoll(r.request()));
  await page.getByRole('button', { name: 'Discovery Demand', exact: true }).click();
  const [request, response] = await Promise.all([sent, started, firstPoll]);
  return { request, runId: ((await response.json()) as { run_id: number }).run_id };
}

describe('following a workflow run', () => {
  it('starts "Discovery Demand" and follows it through every stage at the 1.5 s cadence', async () => {
    const polls: string[] = [];
    const { page, context, errors } = await openModules('u-attorney', {
      clock: true,
      prepare: (p) => void p.on('request', (r) => isStatusPoll(r) && polls.push(r.url())),
    });
    const { request } = await startDiscoveryDemand(page);
    expect(request.postData()).toBe('{"inputs":{"case_id":"12"}}');

    const progress = page.getByRole('status', { name: 'Discovery Demand progress' });
    await progress.getByText('Queued on Temporal...').waitFor();
    await expectAccessible(page, 'the Modules tab following a run');
    for (const name of [
      'Deposition Outline',
      'Summary Judgment Motion',
      'Case Status Memo',
      'Incident Chronology',
    ])
      await expect.poll(() => page.getByRole('button', { name, exact: true }).isDisabled()).toBe(true);

    for (const [text, width] of [
      ['Step 1: Extracting Case Facts & Citations...', '40'],
      ['Step 2: Indexing Appellate Precedents...', '70'],
      ['Step 3: Drafting document via Claude...', '90'],
    ]) {
      await nextPoll(page);
      await progress.getByText(text!).waitFor();
      await expect.poll(() => progress.getByRole('progressbar').getAttribute('aria-valuenow')).toBe(width);
    }
    await nextPoll(page);
    // Time runs again, for the history's read to land; a finished run polls no more.
    await page.clock.resume();
    await toast(page, 'Discovery Demand complete').waitFor();
    await expect
      .poll(() => page.getByRole('button', { name: 'Deposition Outline', exact: true }).isEnabled())
      .toBe(true);
    // The history was read again and holds the new run first.
    const newest = history(page).getByRole('listitem').first();
    await newest.getByText('Dana Okoro', { exact: false }).waitFor();
    await expect.poll(() => newest.innerText()).toMatch(/Discovery Demand\s*Complete/);
    // One poll at once and one per 1.5 s of the page's clock: a slower or faster timer shows here.
    expect(polls).toHaveLength(5);
    expect(errors).toEqual([]);
    await context.close();
  });

  it('stops following a run the backend loses part-way and points to the history', async () => {
    const { page, context } = await openModules('u-attorney', { clock: true });
    const { runId } = await startDiscoveryDemand(page);
    await nextPoll(page);
    await page.getByText('Step 1: Extracting Case Facts & Citations...').waitFor();
    await addFault({
      method: 'GET',
      path: `/api/workflows/runs/${runId}/status`,
      status: 404,
      body: { detail: 'Workflow run not found' },
    });
    for (let i = 0; i < 3; i++) await nextPoll(page);
    await page
      .getByText(
        'Discovery Demand could no longer be followed. Its outcome will show in the Workflow run history.',
      )
      .waitFor();
    await expect
      .poll(() => page.getByRole('button', { name: 'Discovery Demand', exact: true }).isEnabled())
      .toBe(true);
    await expect.poll(() => page.getByRole('status', { name: 'Discovery Demand progress' }).count()).toBe(0);
    await context.close();
  });

  it('tells a start and a history answered 503 apart', async () => {
    await addFault({ method: 'GET', path: '/api/workflows/runs', status: 503 });
    await addFault({ method: 'POST', path: '/api/workflows/templates/discovery_demand/run', status: 503 });
    const { page, context } = await openModules();
    await page.getByText('Run history isn’t provisioned in this environment yet.').waitFor();
    await page.getByRole('button', { name: 'Discovery Demand', exact: true }).click();
    await toast(page, 'Workflow run storage isn’t provisioned in this environment yet.').waitFor();
    await expect
      .poll(() => page.getByRole('button', { name: 'Discovery Demand', exact: true }).isEnabled())
      .toBe(true);
    await context.close();
  });
});

describe('the run history', () => {
  it.each([
    ['a quoted name', 'Summary Judgment Motion', () => 'Motion Draft.docx'],
    ['a bare name', 'Case Status Memo', () => 'Case_Status_Memo.docx'],
    ['no header', 'Discovery Demand', (runId: string) => `Discovery Demand_Run_${runId}.docx`],
  ])('downloads a Word document named by %s', async (_what, title, name) => {
    const { page, context } = await openModules();
    const row = historyRow(page, title);
    const answer = page.waitForResponse((r) => r.url().endsWith('/download'));
    const download = page.waitForEvent('download');
    await row.getByRole('button', { name: 'Download' }).click();
    const runId = (await answer).url().split('/').at(-2)!;
    const file = await download;
    expect(file.suggestedFilename()).toBe(name(runId));
    expect(
      readFileSync((await file.path())!)
        .subarray(0, 2)
        .toString(),
    ).toBe('PK');
    await context.close();
  });

  it('shows a run’s output in a dialog that Escape and the overlay close', async () => {
    const { page, context } = await openModules();
    const opener = historyRow(page, 'Summary Judgment Motion').getByRole('button', {
      name: /^Summary Judgment Motion/,
    });
    await opener.click();
    const dialog = page.getByRole('dialog', { name: 'Summary Judgment Motion' });
    await expect.poll(() => dialog.innerText()).toContain('SUMMARY JUDGMENT MOTION');
    await expectAccessible(page, 'a run’s output in its dialog');
    await page.keyboard.press('Escape');
    await dialog.waitFor({ state: 'detached' });
    await expect.poll(() => opener.evaluate((el) => el === document.activeElement)).toBe(true);
    await opener.click();
    await page.mouse.click(5, 5);
    await dialog.waitFor({ state: 'detached' });
    await context.close();
  });

  it('keeps a row whose removal the backend answers 404, and drops it once removed', async () => {
    const { page, context } = await openModules();
    const runs = (await (await api('u-attorney', 'GET', '/api/workflows/runs?case_id=12')).json()) as {
      run_id: number;
      template_id: string;
    }[];
    const memo = runs.find((r) => r.template_id === 'case_status_memo')!;
    expect((await api('u-attorney', 'DELETE', `/api/workflows/runs/${memo.run_id}`)).status).toBe(204);
    await historyRow(page, 'Case Status Memo')
      .getByRole('button', { name: 'Remove run from history' })
      .click();
    await toast(page, 'Workflow run not found').waitFor();
    await expect.poll(() => historyRow(page, 'Case Status Memo').count()).toBe(1);

    await historyRow(page, 'Summary Judgment Motion')
      .getByRole('button', { name: 'Remove run from history' })
      .click();
    await historyRow(page, 'Summary Judgment Motion').waitFor({ state: 'detached' });
    await context.close();
  });

  it.each([
    ['failed', { status: 'failed', error: 'Still no transcripts on file.' }, 'Retry failed'],
    ['running', { status: 'running', error: null }, 'Workflow re-run started'],
    ['complete', { status: 'complete', error: null }, 'Workflow re-run complete'],
  ])('announces a retry answered %s as it is', async (_what, body, text) => {
    const { page, context } = await openModules();
    const row = historyRow(page, 'Deposition Outline');
    await row.waitFor();
    await addFault({ method: 'POST', path: '/api/workflows/runs/*', status: 200, body });
    const reloaded = page.waitForResponse((r) => r.url().includes('/api/workflows/runs?case_id=12'));
    await row.getByRole('button', { name: 'Retry' }).click();
    await toast(page, text).waitFor();
    await reloaded;
    await context.close();
  });

  it('restarts a failed run and shows it queued', async () => {
    const { page, context } = await openModules();
    await historyRow(page, 'Deposition Outline').getByRole('button', { name: 'Retry' }).click();
    await toast(page, 'Workflow re-run started').waitFor();
    await expect
      .poll(() => historyRow(page, 'Deposition Outline').innerText())
      .toMatch(/Deposition Outline\s*Queued/);
    await context.close();
  });

  it('gives a viewer the history and its downloads, and nothing that changes it', async () => {
    const { page, context } = await openModules('u-viewer');
    await historyRow(page, 'Summary Judgment Motion').getByRole('button', { name: 'Download' }).waitFor();
    for (const name of ['Retry', 'Remove run from history', 'Collapse Discovery', 'Hide Discovery'])
      await expect.poll(() => page.getByRole('button', { name }).count()).toBe(0);
    await expect.poll(() => page.getByRole('region', { name: /workflows$/ }).count()).toBe(0);
    await context.close();
  });
});

describe('the modules', () => {
  it('files the case’s documents by family', async () => {
    const documents = [
      ...Array.from({ length: 6 }, (_, i) => ({
        document_id: 900 + i,
        filename: `Deposition ${i + 1}.pdf`,
        document_type: 'ebt_plaintiff',
        created_at: `2026-02-0${i + 1}T10:00:00Z`,
      })),
      { document_id: 910, filename: 'Lien waiver.pdf', document_type: 'lien_waiver' },
      { document_id: 911, filename: 'Unreadable scan.pdf', document_type: 'junk' },
    ];
    const record = await (await api('u-attorney', 'GET', '/api/cases/12')).json();
    await addFault({ method: 'GET', path: '/api/cases/12', status: 200, body: { ...record, documents } });
    const { page, context } = await openModules();
    const discovery = page.getByRole('region', { name: 'Discovery', exact: true });
    await discovery.getByText('+2 more in Documents').waitFor();
    await expect.poll(() => discovery.getByText('6 documents').count()).toBe(1);
    await page
      .getByRole('region', { name: 'Motion Practice', exact: true })
      .getByRole('button', { name: 'Unreadable scan.pdf' })
      .waitFor();
    await expect.poll(() => page.getByText('Lien waiver.pdf').count()).toBe(0);
    await expectAccessible(page, 'the Modules tab with the case’s documents filed');

    await discovery.getByRole('button', { name: 'Deposition 6.pdf' }).click();
    await expect.poll(() => new URL(page.url()).searchParams.get('tab')).toBe('Documents');
    await context.close();
  });

  it('hides and shows Discovery and keeps every other preference', async () => {
    await api('u-attorney', 'PUT', '/api/me/prefs', { theme: 'scotus', pinned_reports: ['aging'] });
    const { page, context } = await openModules();
    await page.getByRole('button', { name: 'Hide Discovery' }).click();
    await page.getByRole('region', { name: 'Discovery', exact: true }).waitFor({ state: 'detached' });
    const chip = page
      .getByRole('group', { name: 'Hidden modules' })
      .getByRole('button', { name: 'Show Discovery' });
    await expect.poll(() => chip.innerText()).toBe('Discovery +');
    await expect.poll(storedPrefs).toEqual({
      theme: 'scotus',
      pinned_reports: ['aging'],
      case_modules: { collapsed: {}, hidden: { discovery: true } },
    });

    await chip.click();
    await page.getByRole('region', { name: 'Discovery', exact: true }).waitFor();
    await expect
      .poll(storedPrefs)
      .toEqual({ theme: 'scotus', pinned_reports: ['aging'], case_modules: { collapsed: {}, hidden: {} } });
    await context.close();
  });

  it('writes nothing while the preferences cannot be read, so the stored theme survives', async () => {
    await api('u-attorney', 'PUT', '/api/me/prefs', { theme: 'dark' });
    await addFault({ method: 'GET', path: '/api/me/prefs', status: 500 });
    let failedReads = 0;
    const { page, context } = await openModules('u-attorney', {
      prepare: (p) =>
        void p.on(
          'response',
          (r) => r.url().endsWith('/api/me/prefs') && r.status() === 500 && failedReads++,
        ),
    });
    await page.getByRole('button', { name: 'Collapse Discovery' }).click();
    await page.getByRole('button', { name: 'Expand Discovery' }).waitFor();
    // The application's read, the tab's read, and the read before writing the collapse.
    await expect.poll(() => failedReads).toBe(3);

    // Once the preferences read again, the next change is merged into them; the failed one wrote nothing.
    await clearFaults();
    const written = page.waitForResponse(
      (r) => r.request().method() === 'PUT' && r.url().endsWith('/api/me/prefs'),
    );
    await page.getByRole('button', { name: 'Hide Investigation' }).click();
    await written;
    const puts = await requests(
      (r) => r.method === 'PUT' && r.path === '/api/me/prefs' && r.origin === CLIENT,
    );
    expect(puts.map((r) => r.body)).toEqual([
      { theme: 'dark', case_modules: { collapsed: {}, hidden: { investigation: true } } },
    ]);
    await expect.poll(() => storedPrefs()).toMatchObject({ theme: 'dark' });
    await context.close();
  });

  it.each([
    [
      'a stale projection with rows',
      {
        rows: 12,
        stale: true,
        last_built_at: '2026-03-05T12:00:00Z',
        latest_assertion_at: '2026-04-09T12:00:00Z',
      },
      'Deposition projection Stale 12 rows · built Mar 5, 2026 evidence updated Apr 9, 2026',
    ],
    [
      'a projection without rows',
      { rows: 0, stale: false, last_built_at: null, latest_assertion_at: null },
      null,
    ],
  ])('shows the deposition strip for %s', async (_what, entry, text) => {
    await addFault({
      method: 'GET',
      path: '/api/cases/12/pulse',
      status: 200,
      body: { case_id: 12, projection_freshness: [{ projection: 'deposition_intelligence', ...entry }] },
    });
    // The history is let through only after the pulse has landed, so once the history shows, the
    // tab has drawn what the pulse said.
    const { page, context } = await openModules('u-attorney', {
      prepare: async (p) => {
        const pulse = p.waitForResponse((r) => r.url().includes('/api/cases/12/pulse'));
        await p.route(
          (url) => url.pathname === '/api/workflows/runs',
          async (route) => {
            await (await pulse).finished();
            await route.continue();
          },
        );
      },
    });
    await history(page).waitFor();
    const strip = page
      .getByRole('region', { name: 'Discovery', exact: true })
      .getByRole('group', { name: 'Deposition projection' });
    if (text === null) await expect.poll(() => strip.count()).toBe(0);
    else await expect.poll(() => strip.innerText().then((t) => t.replace(/\s+/g, ' '))).toBe(text);
    await context.close();
  });
});
