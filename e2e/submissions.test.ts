// Case submission in the browser, against the local backend: a client organisation hands a
// folder over on the pipeline page, and administrators approve or return it and probe the silos.
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import type { Browser, BrowserContext, Page, Route } from 'playwright-core';
import {
  addFault,
  requests,
  resetBackend,
  setSubmissionSwitches,
  type LoggedRequest,
} from './support/backend';
import { axeViolations, expectAccessible } from './support/axe';
import { launchBrowser, openPage } from './support/browser';
import { hold } from './support/hold';
import { BACKEND, CLIENT } from './support/ports';
import { signInAs, type SeedUserId } from './support/session';

let browser: Browser;
let folder: string;
beforeAll(async () => {
  browser = await launchBrowser();
  // A case folder with a subfolder, an empty file, media and a type nothing reads.
  folder = mkdtempSync(join(tmpdir(), 'kes-submission-'));
  mkdirSync(join(folder, 'Ruiz case', 'Photos'), { recursive: true });
  writeFileSync(join(folder, 'Ruiz case', 'Incident Report.pdf'), '%PDF-1.4\nincident');
  writeFileSync(join(folder, 'Ruiz case', 'Blank.pdf'), '');
  writeFileSync(join(folder, 'Ruiz case', 'Photos', 'Walkthrough.mp4'), 'video bytes');
  writeFileSync(join(folder, 'Ruiz case', 'Site Model.dwg'), 'cad bytes');
});
afterAll(async () => {
  await browser.close();
  rmSync(folder, { recursive: true, force: true });
});
beforeEach(() => resetBackend());

const caseFolder = () => join(folder, 'Ruiz case');
const FILES = 4;

async function open(user: SeedUserId, path: string, { clock = false } = {}) {
  const opened = await openPage(browser, { viewport: { width: 1400, height: 900 } });
  const token = await signInAs(opened.context, user);
  if (clock) await opened.page.clock.install();
  await opened.page.goto(`${CLIENT}${path}`);
  return { ...opened, token };
}

/** Answers the case list of the approval targets 500 while `broken()` holds. */
async function breakCaseList(context: BrowserContext, broken: () => boolean) {
  await context.route(
    (url) =>
      url.origin === BACKEND &&
      url.pathname === '/api/cases' &&
      url.searchParams.get('include_skeleton') === 'true',
    (route) =>
      broken()
        ? route.fulfill({ status: 500, contentType: 'application/json', body: '{"detail":"Cases offline"}' })
        : route.continue(),
  );
}

const panel = (page: Page) => page.getByRole('region', { name: 'Submit a case' });
const toast = (page: Page, text: string | RegExp) =>
  page.locator('[data-sonner-toast]').filter({ hasText: text });
const sent = (method: string, pattern: RegExp) => (r: LoggedRequest) =>
  r.method === method && pattern.test(r.path);
const isUpload = sent('POST', /^\/api\/submissions\/\d+\/files$/);
const isSubmit = sent('POST', /^\/api\/submissions\/\d+\/submit$/);

async function chooseFolder(page: Page, caption?: string) {
  const p = panel(page);
  if (caption !== undefined) await p.getByRole('textbox', { name: 'Case name' }).fill(caption);
  const created = page.waitForResponse(
    (r) => r.request().method() === 'POST' && new URL(r.url()).pathname === '/api/submissions',
  );
  await p.getByTestId('submission-folder-input').setInputFiles(caseFolder());
  return (await created).json() as Promise<{ id: number }>;
}

/** Answers the uploads of the draft by their turn: `fail` holds the turns (1-based) that fail. */
async function failUploads(context: BrowserContext, fail: (turn: number) => boolean) {
  let turn = 0;
  await context.route(
    (url) => url.origin === BACKEND && /^\/api\/submissions\/\d+\/files$/.test(url.pathname),
    async (route: Route) => {
      turn += 1;
      if (!fail(turn)) return route.continue();
      return route.fulfill({
        status: 500,
        contentType: 'application/json',
        body: '{"detail":"Storage offline"}',
      });
    },
  );
}

describe('submitting a case folder', () => {
  it('shows only to members of a client organisation, above the upload part', async () => {
    const admin = await open('u-admin', '/pipeline');
    await admin.page.getByRole('heading', { name: 'Update case intelligence from new documents' }).waitFor();
    await expect.poll(() => panel(admin.page).count()).toBe(0);
    await admin.context.close();

    const { page, context } = await open('u-attorney', '/pipeline');
    const headings = page.getByRole('heading', { level: 2 });
    await panel(page).waitFor();
    await expect
      .poll(async () => {
        const titles = await headings.allTextContents();
        const upload = titles.indexOf('Update case intelligence from new documents');
        return (
          upload >= 0 && titles.indexOf('Submit a case') >= 0 && titles.indexOf('Submit a case') < upload
        );
      })
      .toBe(true);
    await context.close();
  });

  it('sends the folder’s own file names with an empty caption as none, and shows the server’s check', async () => {
    const { page, context } = await open('u-attorney', '/pipeline');
    await chooseFolder(page);
    const [created] = await requests(sent('POST', /^\/api\/submissions$/));
    const body = created!.body as { case_caption: unknown; manifest: { name: string; size: number }[] };
    expect(body.case_caption).toBeNull();
    expect(body.manifest.map((f) => f.name).sort()).toEqual(
      ['Blank.pdf', 'Incident Report.pdf', 'Site Model.dwg', 'Walkthrough.mp4'].sort(),
    );
    expect(body.manifest.find((f) => f.name === 'Blank.pdf')!.size).toBe(0);

    const p = panel(page);
    await p.getByText(`${FILES} files · 1 KB · 3 flagged`, { exact: true }).waitFor();
    await p.getByText(/^Estimated processing:/).waitFor();
    const flagged = p.getByRole('list', { name: 'Flagged files' }).getByRole('listitem');
    await expect
      .poll(() => flagged.allTextContents())
      .toEqual(
        expect.arrayContaining([
          'Blank.pdfempty file',
          'Walkthrough.mp4media — stored, not analyzed',
          'Site Model.dwgunsupported type',
        ]),
      );
    // Cancelled, the same folder can be chosen again, now with a caption of spaces as typed.
    await p.getByRole('button', { name: 'Cancel' }).click();
    await chooseFolder(page, '   ');
    const again = await requests(sent('POST', /^\/api\/submissions$/));
    expect((again[1]!.body as { case_caption: unknown }).case_caption).toBe('   ');
    await context.close();
  });

  it('uploads every file in turn past a failed one, submits, and lists the submission', async () => {
    const { page, context } = await open('u-attorney', '/pipeline');
    await failUploads(context, (turn) => turn === 2);
    const { id } = await chooseFolder(page, 'Ruiz v. Northgate');
    const p = panel(page);
    await p.getByRole('button', { name: `Upload ${FILES} files` }).click();
    await toast(page, 'Case submitted for review').waitFor();
    await p
      .getByText(/^Submitted — awaiting review\. 1 file\(s\) failed to upload and were left out\./)
      .waitFor();
    expect(await requests(isUpload)).toHaveLength(FILES - 1);
    expect((await requests(isSubmit)).map((r) => r.path)).toEqual([`/api/submissions/${id}/submit`]);
    const row = p
      .getByRole('table', { name: 'Earlier submissions' })
      .getByRole('row', { name: /Ruiz v\. Northgate/ });
    await row.getByText('Awaiting review').waitFor();

    await p.getByRole('button', { name: 'Submit another case' }).click();
    await p.getByRole('button', { name: 'Choose case folder…' }).waitFor();
    await context.close();
  });

  it('sends nothing for review when every upload failed', async () => {
    const { page, context } = await open('u-attorney', '/pipeline');
    await failUploads(context, () => true);
    await chooseFolder(page);
    await panel(page)
      .getByRole('button', { name: `Upload ${FILES} files` })
      .click();
    await toast(page, 'No files uploaded — the submission was not sent').waitFor();
    await panel(page)
      .getByRole('button', { name: `Upload ${FILES} files` })
      .waitFor();
    expect(await requests(isSubmit)).toEqual([]);
    await context.close();
  });

  it('sends only the submit again after a refused one, storing no file twice', async () => {
    const { page, context } = await open('u-attorney', '/pipeline');
    const { id } = await chooseFolder(page);
    await addFault({
      method: 'POST',
      path: `/api/submissions/${id}/submit`,
      status: 409,
      body: { detail: 'Review queue is closed for maintenance' },
      count: 1,
    });
    const p = panel(page);
    await p.getByRole('button', { name: `Upload ${FILES} files` }).click();
    await toast(page, 'Could not submit: Review queue is closed for maintenance').waitFor();
    await p.getByText(`${FILES} of ${FILES} files stored`, { exact: false }).waitFor();
    await p.getByRole('button', { name: 'Send for review again' }).click();
    await toast(page, 'Case submitted for review').waitFor();
    expect(await requests(isUpload)).toHaveLength(FILES);
    expect(await requests(isSubmit)).toHaveLength(2);
    await context.close();
  });
});

// ---- The administration console ----

async function openReview(user: SeedUserId = 'u-admin') {
  const opened = await open(user, '/admin');
  await opened.page.getByRole('button', { name: 'Submissions', exact: true }).click();
  return opened;
}

const reviewRow = (page: Page, caption: string | RegExp) =>
  page.getByRole('region', { name: 'Submissions' }).getByRole('row').filter({ hasText: caption });
const approvals = () => requests(sent('POST', /^\/api\/admin\/submissions\/\d+\/approve$/));

describe('the submissions review', () => {
  it('approves onto a new case and says so', async () => {
    const { page, context } = await openReview();
    const row = reviewRow(page, 'Alvarez v. Bridgeview Towers');
    await row.getByText('2/3').waitFor();
    await row.getByText('1 flagged file', { exact: true }).waitFor();
    await row.getByRole('button', { name: /^Approve/ }).click();
    await expect
      .poll(() =>
        row.getByRole('combobox', { name: 'Approval target' }).locator('option').first().textContent(),
      )
      .toBe('New case — Alvarez v. Bridgeview Towers');
    await row.getByRole('button', { name: 'Confirm approve' }).click();
    await toast(page, /^Approved — 2 file\(s\) on new case KES-\d+; processing run started\.$/).waitFor();
    expect((await approvals()).map((r) => r.body)).toEqual([{ case_id: null }]);
    await row.getByText(/^approved → KES-\d+$/).waitFor();
    await context.close();
  });

  it('approves onto KES-12, warning for 12 s that the run did not start, and the files wait in the queue', async () => {
    await setSubmissionSwitches({ batch_error: 'Temporal unreachable.' });
    const { page, context } = await open('u-admin', '/admin', { clock: true });
    await page.getByRole('button', { name: 'Submissions', exact: true }).click();
    const row = reviewRow(page, 'No caption');
    await row.getByRole('button', { name: /^Approve/ }).click();
    const target = row.getByRole('combobox', { name: 'Approval target' });
    await target.locator('option[value="12"]').waitFor({ state: 'attached' });
    await target.selectOption('12');
    await row.getByRole('button', { name: 'Confirm approve' }).click();
    const warning = toast(
      page,
      'Approved — 2 file(s) staged on KES-12, but the processing run did not start: Temporal unreachable. Use Process All on the Pipeline tab once Temporal is back.',
    );
    await warning.waitFor();
    expect((await approvals()).map((r) => r.body)).toEqual([{ case_id: 12 }]);
    await page.clock.runFor(11_000);
    await expect.poll(() => warning.isVisible()).toBe(true);
    await page.clock.runFor(2_000);
    await warning.waitFor({ state: 'hidden' });

    await page.goto(`${CLIENT}/pipeline`);
    await page
      .getByRole('navigation', { name: 'Pipeline tabs' })
      .getByRole('button', { name: 'Workbench' })
      .click();
    const queue = page.getByRole('region', { name: 'Processing queue' });
    for (const name of ['Complaint.pdf', 'Bill of Particulars.pdf'])
      await queue
        .getByRole('listitem')
        .filter({ hasText: name })
        .getByRole('button', { name: /^Process/ })
        .waitFor();
    await context.close();
  });

  it('returns a submission only with a reason, which the client then reads', async () => {
    const { page, context } = await openReview();
    const row = reviewRow(page, 'Alvarez v. Bridgeview Towers');
    await row.getByRole('button', { name: /^Reject/ }).click();
    const reason = row.getByRole('textbox', { name: 'Reject reason' });
    const confirm = row.getByRole('button', { name: 'Confirm reject' });
    await reason.fill('   ');
    await expect.poll(() => confirm.isDisabled()).toBe(true);
    await reason.fill('  Please add the complaint. ');
    await confirm.click();
    await toast(page, 'Rejected — the reason is visible to the client on their submission.').waitFor();
    await row.getByText('Please add the complaint.').waitFor();
    const [sentReject] = await requests(sent('POST', /^\/api\/admin\/submissions\/1\/reject$/));
    expect(sentReject!.body).toEqual({ reason: 'Please add the complaint.' });
    await context.close();

    const client = await open('u-attorney', '/pipeline');
    const mine = panel(client.page).getByRole('row', { name: /Alvarez v\. Bridgeview Towers/ });
    await mine.getByText('Returned').waitFor();
    await mine.getByText('Please add the complaint.').waitFor();
    await client.context.close();
  });

  it('says beside "New case" that the case list did not load, and loads it on Retry', async () => {
    const opened = await openPage(browser, { viewport: { width: 1400, height: 900 } });
    const { page, context } = opened;
    let broken = true;
    await breakCaseList(context, () => broken);
    await signInAs(context, 'u-admin');
    await page.goto(`${CLIENT}/admin`);
    await page.getByRole('button', { name: 'Submissions', exact: true }).click();
    const row = reviewRow(page, 'Alvarez v. Bridgeview Towers');
    await row.getByRole('button', { name: /^Approve/ }).click();
    const alert = row.getByRole('alert');
    await alert.getByText(/The case list could not be loaded \(Cases offline\)/).waitFor();
    broken = false;
    await alert.getByRole('button', { name: 'Retry' }).click();
    await row.locator('option[value="12"]').waitFor({ state: 'attached' });
    await expect.poll(() => alert.count()).toBe(0);
    await context.close();
  });
});

describe('accessibility', () => {
  it('passes the automatic checks on the panel’s preview and a review row being approved', async () => {
    const client = await open('u-attorney', '/pipeline');
    await chooseFolder(client.page);
    await panel(client.page).getByRole('list', { name: 'Flagged files' }).waitFor();
    await panel(client.page).getByRole('table', { name: 'Earlier submissions' }).waitFor();
    await expect(axeViolations(client.page)).resolves.toEqual([]);
    await expectAccessible(client.page, 'the pipeline with a case folder checked for submission');
    await client.context.close();

    const { page, context } = await openReview();
    const row = reviewRow(page, 'Alvarez v. Bridgeview Towers');
    await row.getByRole('button', { name: /^Approve/ }).click();
    await row
      .getByRole('combobox', { name: 'Approval target' })
      .locator('option[value="12"]')
      .waitFor({ state: 'attached' });
    await expect(axeViolations(page)).resolves.toEqual([]);
    await expectAccessible(page, 'the submissions review with a row being approved');
    await context.close();
  });
});

describe('silo health', () => {
  const openHealth = async () => {
    const opened = await open('u-admin', '/admin');
    await opened.page.getByRole('button', { name: 'Silo Health', exact: true }).click();
    return { ...opened, section: opened.page.getByRole('region', { name: 'Silo health' }) };
  };

  it('reads 0/0 in red with no silos', async () => {
    await setSubmissionSwitches({ silo_health: 'empty' });
    const { section, context } = await openHealth();
    await section.getByText('No active silos.').waitFor();
    const count = section.getByText('0/0 healthy');
    await expect.poll(() => count.getAttribute('class')).toContain('text-denied');
    await context.close();
  });

  it('keeps the last table while it probes again, then writes an object detail with its warning', async () => {
    const { section, context } = await openHealth();
    const rows = section.locator('tbody tr');
    await section.getByText(/^\d+\/\d+ healthy$/).waitFor();
    const before = await rows.count();
    expect(before).toBeGreaterThan(1);

    await setSubmissionSwitches({ silo_health: 'failing' });
    const probe = await hold(context, 'GET', '/api/admin/silos/health');
    await section.getByRole('button', { name: 'Refresh' }).click();
    await probe.held;
    await expect.poll(() => section.getByRole('button', { name: 'Refresh' }).isDisabled()).toBe(true);
    await expect.poll(() => rows.count()).toBe(before);
    await expect.poll(() => section.getByText('Answered slowly').count()).toBe(0);
    await probe.release();

    const first = rows.first();
    await first.getByText('Answered slowly').waitFor();
    await first.getByText(/^latency_ms \d+ · documents \d+$/).waitFor();
    await rows
      .filter({ hasText: 'FAIL' })
      .filter({ hasText: /connection refused by / })
      .first()
      .waitFor();
    await expect
      .poll(() => section.getByText(/^\d+\/\d+ healthy$/).getAttribute('class'))
      .toContain('text-denied');
    await context.close();
  });
});

describe('access', () => {
  it.each<[SeedUserId, string, string, object?]>([
    ['u-attorney', 'GET', '/api/admin/submissions'],
    ['u-attorney', 'POST', '/api/admin/submissions/1/approve', { case_id: null }],
    ['u-viewer', 'POST', '/api/admin/submissions/1/reject', { reason: 'no' }],
    ['u-attorney', 'GET', '/api/admin/silos/health'],
  ])('refuses %s %s %s', async (user, method, path, body) => {
    const { context, token } = await open(user, '/cases');
    const res = await fetch(`${BACKEND}${path}`, {
      method,
      headers: { authorization: `Bearer ${token}`, ...(body ? { 'content-type': 'application/json' } : {}) },
      body: body ? JSON.stringify(body) : undefined,
    });
    expect(res.status).toBe(403);
    await context.close();
  });
});
