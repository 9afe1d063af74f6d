// The pipeline page in the browser, against the local backend: uploads into a case, the
// workbench's recovery, queue, OCR review and intake holds, and who sees what.
import type { Browser, Locator, Page, Request } from 'playwright-core';
import { PDFDocument } from 'pdf-lib';
import { addFault, requests, resetBackend } from './support/backend';
import { launchBrowser, openPage } from './support/browser';
import { axeViolations, expectAccessible } from './support/axe';
import { hold } from './support/hold';
import { BACKEND, CLIENT } from './support/ports';
import { signInAs, type SeedUserId } from './support/session';

let browser: Browser;
beforeAll(async () => {
  browser = await launchBrowser();
});
afterAll(() => browser.close());
beforeEach(() => resetBackend());

async function openPipeline(user: SeedUserId) {
  const opened = await openPage(browser, { viewport: { width: 1400, height: 900 } });
  const token = await signInAs(opened.context, user);
  await opened.page.goto(`${CLIENT}/pipeline`);
  return { ...opened, token };
}

async function pdf(marker: string) {
  const doc = await PDFDocument.create({ updateMetadata: false });
  doc.addPage().drawText(`${marker}: the site safety manager's daily report.`);
  return { name: `${marker}.pdf`, mimeType: 'application/pdf', buffer: Buffer.from(await doc.save()) };
}

const tab = (page: Page, name: string) =>
  page.getByRole('navigation', { name: 'Pipeline tabs' }).getByRole('button', { name });
const section = (page: Page, name: string) => page.getByRole('region', { name });
const isUpload = (r: Request) =>
  r.method() === 'POST' && new URL(r.url()).pathname === '/api/pipeline/upload';
const processStaged = () =>
  requests((r) => r.method === 'POST' && r.path === '/api/pipeline/queue/process-staged');

/** For every upload the page sends, how many upload answers it had received by then. */
function uploadOrder(page: Page): number[] {
  const answeredBefore: number[] = [];
  let answered = 0;
  page.on('request', (r) => isUpload(r) && answeredBefore.push(answered));
  page.on('response', (r) => isUpload(r.request()) && (answered += 1));
  return answeredBefore;
}

async function chooseCase(page: Page, caseId: number) {
  const select = page.locator('#pipeline-case-select');
  await select.locator(`option[value="${caseId}"]`).waitFor({ state: 'attached' });
  await select.selectOption(String(caseId));
  await page.getByText(`Updating KES-${caseId} · `).waitFor();
}

describe('the page', () => {
  it('sends a viewer to the cases page without asking for the intake holds', async () => {
    const { page, context } = await openPipeline('u-viewer');
    await page.waitForURL(`${CLIENT}/cases`);
    await page.getByRole('heading', { name: 'Cases', exact: true }).waitFor();
    expect(await requests((r) => r.path.startsWith('/api/pipeline/staging'))).toEqual([]);
    await context.close();
  });
});

describe('uploads into a case', () => {
  it('stages three files strictly in turn, then processes the case once', async () => {
    const { page, context, errors } = await openPipeline('u-attorney');
    const order = uploadOrder(page);
    await page.getByRole('heading', { name: 'Update case intelligence from new documents' }).waitFor();
    await chooseCase(page, 12);
    const files = await Promise.all(['Site Log A', 'Site Log B', 'Site Log C'].map(pdf));

    let held = await hold(context, 'POST', '/api/pipeline/upload');
    await page.locator('#pipeline-file-input').setInputFiles(files);
    for (const [index, file] of files.entries()) {
      await held.held;
      await page.getByText(`Staging ${index + 1} of 3…`).waitFor();
      await page.getByText(file.name, { exact: true }).waitFor();
      const current = held;
      if (index < files.length - 1) held = await hold(context, 'POST', '/api/pipeline/upload');
      await current.release();
    }

    const results = section(page, 'Upload results');
    await results.getByRole('heading', { name: '3 documents staged in queue' }).waitFor();
    await expect
      .poll(() => results.innerText())
      .toContain('Site Log B.pdf — Staged — waiting in queue for processing');
    expect(order).toEqual([0, 1, 2]);
    // Each staged document is followed until its processing ends.
    const traces = page.getByRole('region', { name: /^Processing trace of document #\d+$/ });
    await expect.poll(() => traces.count()).toBe(3);
    await expect
      .poll(() => traces.getByTestId('trace-status').allInnerTexts())
      .toEqual(['complete', 'complete', 'complete']);
    await expect
      .poll(async () => (await processStaged()).map((r) => r.url))
      .toEqual(['/api/pipeline/queue/process-staged?case_id=12']);
    const log = await requests(
      (r) => r.path.startsWith('/api/pipeline/upload') || r.path.endsWith('process-staged'),
    );
    expect(log.map((r) => r.path)).toEqual([
      '/api/pipeline/upload',
      '/api/pipeline/upload',
      '/api/pipeline/upload',
      '/api/pipeline/queue/process-staged',
    ]);
    expect(errors).toEqual([]);
    await context.close();
  });

  it('stops at a failed upload, lists what was staged beside the error and processes nothing', async () => {
    const { page, context } = await openPipeline('u-attorney');
    const sent: Request[] = [];
    page.on('request', (r) => isUpload(r) && sent.push(r));
    let seen = 0;
    await context.route(`${BACKEND}/api/pipeline/upload`, (route) =>
      ++seen === 2
        ? route.fulfill({
            status: 500,
            contentType: 'application/json',
            body: JSON.stringify({ detail: 'Storage is unavailable' }),
          })
        : route.fallback(),
    );
    await chooseCase(page, 12);
    await page
      .locator('#pipeline-file-input')
      .setInputFiles(await Promise.all(['One', 'Two', 'Three'].map(pdf)));

    await page.getByRole('alert').filter({ hasText: 'Storage is unavailable' }).waitFor();
    const results = section(page, 'Upload results');
    await results.getByRole('heading', { name: '1 document staged in queue' }).waitFor();
    await expect
      .poll(() => results.innerText())
      .toMatch(/One\.pdf — Staged — waiting in queue for processing \(position #\d+\)/);
    await expect.poll(() => results.innerText()).toContain('instead of uploading them again');
    expect(sent).toHaveLength(2);
    expect(await processStaged()).toEqual([]);
    await expect.poll(() => page.getByText('Staging', { exact: false }).count()).toBe(0);
    await context.close();
  });

  it('sends a single file inline and processes nothing more', async () => {
    const { page, context } = await openPipeline('u-attorney');
    const sent: Request[] = [];
    page.on('request', (r) => isUpload(r) && sent.push(r));
    await chooseCase(page, 12);
    await page.locator('#pipeline-file-input').setInputFiles(await pdf('Incident Report'));
    const results = section(page, 'Upload results');
    await results.getByRole('heading', { name: 'Document accepted' }).waitFor();
    await expect.poll(() => results.innerText()).toContain('Incident Report.pdf — Processed');
    await results.getByRole('link', { name: 'Open in case' }).waitFor();
    const { document_id: id } = (await (await sent[0]!.response())!.json()) as { document_id: number };
    const trace = page.getByRole('region', { name: `Processing trace of document #${id}` });
    await trace.getByTestId('trace-status').filter({ hasText: 'complete' }).waitFor();
    await trace.getByText('Queryable — chat & search available').waitFor();
    expect(sent).toHaveLength(1);
    // Only an upload without a mode is processed before its answer.
    expect(await (await sent[0]!.response())!.json()).toMatchObject({
      status: 'complete',
      text_extracted: true,
    });
    expect(await processStaged()).toEqual([]);
    await context.close();
  });

  it('asks for a case before taking a dropped file', async () => {
    const { page, context } = await openPipeline('u-attorney');
    await page.getByText('Select a case first').waitFor();
    const transfer = await page.evaluateHandle(() => {
      const data = new DataTransfer();
      data.items.add(new File(['%PDF-1.4'], 'dropped.pdf', { type: 'application/pdf' }));
      return data;
    });
    await page
      .getByRole('button', { name: /Select a case first/ })
      .dispatchEvent('drop', { dataTransfer: transfer });
    await page.getByRole('alert').filter({ hasText: 'Select a case first' }).waitFor();
    expect(await requests((r) => r.path === '/api/pipeline/upload')).toEqual([]);
    await context.close();
  });
});

async function openWorkbench(user: SeedUserId) {
  const opened = await openPipeline(user);
  await tab(opened.page, 'Workbench').click();
  await opened.page.getByRole('heading', { name: 'Operations workbench' }).waitFor();
  return opened;
}

describe('document recovery', () => {
  it('arms, cancels, reports a run already in progress and starts', async () => {
    // The first start finds a run in progress that counts no cases.
    await addFault({
      method: 'POST',
      path: '/api/pipeline/portfolio/retry-failed',
      status: 200,
      body: { cases: 0, already_running: true },
      count: 1,
    });
    const { page, context } = await openWorkbench('u-attorney');
    const recovery = section(page, 'Document recovery');
    await recovery.getByText('can still be recovered').waitFor();
    const starts = () =>
      requests((r) => r.method === 'POST' && r.path === '/api/pipeline/portfolio/retry-failed');
    const previews = async () =>
      (await requests((r) => r.path === '/api/pipeline/portfolio/retry-preview')).length;
    const start = recovery.getByRole('button', { name: 'Recover all documents' });
    const confirm = recovery.getByRole('button', { name: /^Confirm — recover \d+ documents?$/ });

    await start.click();
    await confirm.waitFor();
    expect(await starts()).toEqual([]);
    await recovery.getByRole('button', { name: 'Cancel' }).click();
    await start.click();
    await confirm.click();
    await page
      .getByTestId('recovery-feedback-ok')
      .filter({ hasText: 'A recovery run is already in progress. Counts update as it works.' })
      .waitFor();
    await expect.poll(() => recovery.innerText()).not.toContain('Nothing was outstanding');
    await expect.poll(previews).toBe(2);

    await start.click();
    await confirm.click();
    await page
      .getByTestId('recovery-feedback-ok')
      .filter({ hasText: /^Recovery started across \d+ cases?, one at a time/ })
      .waitFor();
    expect((await starts()).map((r) => r.body)).toEqual([
      { include_empty_ocr: true },
      { include_empty_ocr: true },
    ]);
    // Read again after the start: what is left waits for a decision, which no start button offers.
    await expect.poll(previews).toBe(3);
    await expect.poll(() => recovery.getByText('can still be recovered').count()).toBe(0);
    await recovery.getByTestId('recovery-decisions').waitFor();
    await expect.poll(() => start.count()).toBe(0);
    await context.close();
  });
});

const queueRow = (queue: Locator, text: string) => queue.getByRole('listitem').filter({ hasText: text });

describe('the processing queue', () => {
  it('processes the staged rows of cases 4, 9 and 4 case by case, once each', async () => {
    const { page, context } = await openWorkbench('u-admin');
    const order: number[] = [];
    let answered = 0;
    const isProcess = (r: Request) => new URL(r.url()).pathname === '/api/pipeline/queue/process-staged';
    page.on('request', (r) => isProcess(r) && order.push(answered));
    page.on('response', (r) => isProcess(r.request()) && (answered += 1));
    const queue = section(page, 'Processing queue');
    await queue.getByText('3 documents staged and waiting for processing.').waitFor();
    await queue.getByRole('button', { name: 'Process All' }).click();
    await queue.getByText('3 processed, 0 failed').waitFor();
    expect((await processStaged()).map((r) => r.url)).toEqual([
      '/api/pipeline/queue/process-staged?case_id=4',
      '/api/pipeline/queue/process-staged?case_id=9',
    ]);
    expect(order).toEqual([0, 1]);
    await expect.poll(() => queue.getByText('staged and waiting for processing').count()).toBe(0);
    await context.close();
  });

  it('says so when "Retry all failed" could not start', async () => {
    await addFault({ method: 'POST', path: '/api/pipeline/portfolio/retry-failed', status: 500, body: {} });
    const { page, context } = await openWorkbench('u-attorney');
    const queue = section(page, 'Processing queue');
    await queue.getByRole('button', { name: 'Retry all failed' }).click();
    const feedback = page.getByTestId('queue-retry-all-feedback');
    await feedback.waitFor();
    await expect
      .poll(() => feedback.innerText())
      .toContain(
        'Could not retry the failed documents: The server encountered an internal error. Try again in a moment.',
      );
    await feedback.getByText('Technical details').click();
    await feedback.getByText('Recovery start error: 500').waitFor();
    await queue.getByRole('button', { name: 'Retry all failed' }).waitFor();
    const [start] = await requests((r) => r.path === '/api/pipeline/portfolio/retry-failed');
    expect(start!.body).toEqual({ include_empty_ocr: false });
    await context.close();
  });

  it('reads legacy, non-text and limit rows, and re-indexes a legacy row', async () => {
    const { page, context } = await openWorkbench('u-admin');
    const queue = section(page, 'Processing queue');
    const legacy = queueRow(queue, 'Claim File Index (legacy).pdf');
    await legacy.getByText('legacy — no worker').waitFor();
    await expect
      .poll(() => queue.innerText())
      .toContain('of these rows are legacy queued from before the current pipeline.');
    const photo = queueRow(queue, 'IMG_2231.HEIC');
    await photo.getByText('photograph', { exact: true }).waitFor();
    await expect.poll(() => photo.getByRole('button', { name: /^Retry/ }).count()).toBe(0);
    await photo.getByRole('button', { name: /^Dismiss/ }).waitFor();
    const limit = queue.getByRole('listitem').filter({ hasText: 'decision required' }).first();
    await limit.getByText('failed', { exact: true }).waitFor();
    await expect.poll(() => limit.getByRole('button', { name: /^Retry/ }).count()).toBe(0);

    // The row leaves with the refresh that follows, so its feedback may be gone before it is read.
    const retried = page.waitForResponse((r) =>
      /\/api\/pipeline\/queue\/\d+\/retry$/.test(new URL(r.url()).pathname),
    );
    await legacy.getByRole('button', { name: /^Retry/ }).click();
    expect(await (await retried).json()).toMatchObject({ status: 'reprocessing', work: 'ocr_reindex' });
    await expect.poll(() => legacy.count()).toBe(0);
    await context.close();
  });
});

describe('OCR review', () => {
  it('approves one document and corrects the type of another in the viewer', async () => {
    const { page, context } = await openWorkbench('u-attorney');
    const review = section(page, 'OCR review');
    const cards = review.getByRole('listitem');
    await cards.first().waitFor();
    const first = (
      await cards
        .first()
        .getByText(/^Document #\d+$/)
        .innerText()
    ).slice('Document #'.length);
    await review.getByRole('button', { name: `Approve Document #${first}`, exact: true }).click();
    await page
      .getByTestId('review-action-error-ok')
      .filter({ hasText: `Document #${first} approved.` })
      .waitFor();
    await expect.poll(() => review.getByText(`Document #${first}`, { exact: true }).count()).toBe(0);

    const second = (
      await cards
        .first()
        .getByText(/^Document #\d+$/)
        .innerText()
    ).slice('Document #'.length);
    await review.getByRole('button', { name: `View Document #${second}`, exact: true }).click();
    const viewer = page
      .getByRole('dialog')
      .filter({ has: page.getByRole('button', { name: 'Close viewer' }) });
    await viewer.getByText('Currently:').waitFor();
    await viewer.getByRole('button', { name: 'Correct type' }).click();
    const corrector = page.getByRole('dialog', { name: 'Correct document type' });
    await corrector.press('/');
    await page.getByRole('searchbox', { name: 'Search types' }).fill('osha');
    await page.getByRole('searchbox', { name: 'Search types' }).press('Enter');
    await expect.poll(() => viewer.count()).toBe(0);
    await expect.poll(() => review.getByText(`Document #${second}`, { exact: true }).count()).toBe(0);
    const [patch] = await requests(
      (r) => r.method === 'PATCH' && r.path === `/api/pipeline/document/${second}/type`,
    );
    expect(patch!.body).toMatchObject({ document_type: expect.stringMatching(/^osha/) });
    const [approve] = await requests(
      (r) => r.method === 'PATCH' && r.path === `/api/pipeline/review/${first}`,
    );
    expect(approve!.body).toEqual({ approved: true, corrections: null });
    await context.close();
  });
});

const holdRow = (page: Page, name: string) =>
  section(page, 'Intake holds').getByRole('row').filter({ hasText: name });

describe('intake holds', () => {
  it('rejects every selected hold one by one and reports the refusal of a decided one', async () => {
    const { page, context } = await openWorkbench('u-admin');
    const holds = section(page, 'Intake holds');
    await holdRow(page, 'Verified Answer (copy).pdf').getByText('approved').waitFor();
    await holds.getByRole('checkbox', { name: 'Select all staged files' }).check();
    await holds.getByText('8 files selected').waitFor();
    await holds.getByRole('button', { name: 'Reject selected (8)' }).click();
    const feedback = page.getByTestId('staging-action-error');
    await feedback.getByText('Rejected 6 of 8 — 2 failed.').waitFor();
    await feedback.getByText('Technical details').click();
    await expect.poll(() => feedback.innerText()).toContain('intake #7: Intake #7 was already approved');
    await expect.poll(() => feedback.innerText()).toContain('intake #8: Intake #8 was already rejected');
    await expect.poll(() => holds.getByText('pending', { exact: true }).count()).toBe(0);
    await holdRow(page, 'Verified Answer (copy).pdf').getByText('approved').waitFor();
    const rejects = await requests(
      (r) => r.method === 'POST' && /\/api\/pipeline\/staging\/\d+\/reject$/.test(r.path),
    );
    expect(rejects.map((r) => r.path)).toEqual(
      [1, 2, 3, 4, 5, 6, 7, 8].map((id) => `/api/pipeline/staging/${id}/reject`),
    );
    await context.close();
  });

  it('reassigns a hold without a case match, sending the case as a number', async () => {
    const { page, context } = await openWorkbench('u-attorney');
    const row = holdRow(page, 'Deposition notice copy.pdf');
    await row.getByRole('button', { name: 'Reassign Deposition notice copy.pdf' }).click();
    const select = row.getByRole('combobox', { name: 'Reassign to case' });
    await select.locator('option[value="12"]').waitFor({ state: 'attached' });
    await select.selectOption('12');
    await row.getByRole('button', { name: 'Confirm' }).click();
    await page
      .getByTestId('staging-action-error-ok')
      .filter({ hasText: 'reassigned to case #12 and filed.' })
      .waitFor();
    const [reassign] = await requests((r) => r.method === 'POST' && r.path.endsWith('/reassign'));
    expect(reassign!.body).toEqual({ case_id: 12 });
    await row.getByText('approved').waitFor();
    await context.close();
  });
});

describe('accessibility', () => {
  it('passes the automatic checks on every tab, the intake panel unlocked', async () => {
    const { page, context } = await openPipeline('u-admin');
    await page.getByRole('heading', { name: 'What happens to each document' }).waitFor();
    await expect(axeViolations(page)).resolves.toEqual([]);
    await expectAccessible(page, 'the pipeline’s upload tab');
    await tab(page, 'Intake').click();
    await page.getByRole('heading', { name: 'Run a case from a folder' }).waitFor();
    await page.getByRole('button', { name: 'New case' }).waitFor();
    await expect(axeViolations(page)).resolves.toEqual([]);
    await expectAccessible(page, 'the pipeline’s intake tab');
    await tab(page, 'Workbench').click();
    for (const text of [
      'Auto-refreshing every 5 seconds',
      'Auto-refreshing every 10 seconds',
      'Checking the review queue…',
    ])
      await page.getByText(text).waitFor({ state: text.startsWith('Checking') ? 'detached' : 'visible' });
    await section(page, 'OCR review').getByRole('listitem').first().waitFor();
    await expect(axeViolations(page)).resolves.toEqual([]);
    await expectAccessible(page, 'the pipeline’s workbench');
    await context.close();
  });
});

describe('access', () => {
  async function visibleCaseIds(token: string): Promise<Set<number>> {
    const res = await fetch(`${BACKEND}/api/cases?limit=500`, {
      headers: { authorization: `Bearer ${token}` },
    });
    return new Set(((await res.json()) as { cases: { id: number }[] }).cases.map((c) => c.id));
  }

  const caseIdsIn = async (locator: Locator, pattern: RegExp) =>
    (await locator.allInnerTexts()).flatMap((text) => [...text.matchAll(pattern)].map((m) => Number(m[1])));

  it('never shows an attorney another firm’s rows', async () => {
    const { page, context, token } = await openWorkbench('u-attorney2');
    const mine = await visibleCaseIds(token);
    const queue = section(page, 'Processing queue');
    await queue.getByRole('listitem').first().waitFor();
    const review = section(page, 'OCR review');
    await review.getByRole('listitem').first().waitFor();
    const shown = [
      ...(await caseIdsIn(queue.getByRole('link'), /^Case (\d+) ·/g)),
      ...(await caseIdsIn(review.getByRole('listitem'), /Case (\d+) ·/g)),
    ];
    expect(shown.length).toBeGreaterThan(3);
    for (const id of shown) expect(mine.has(id)).toBe(true);
    // Harrowgate's hold of case 12 stays with Harrowgate.
    await holdRow(page, 'Scan_2026-11-14_0931.pdf').waitFor();
    await expect.poll(() => holdRow(page, 'Fwd- medical records (2).pdf').count()).toBe(0);
    await expect
      .poll(() => queue.getByText('staged and waiting for processing').innerText())
      .toContain('2 documents');
    await context.close();
  });
});
