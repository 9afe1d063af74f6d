// The document viewer on real seeded documents: in the case sidecar's preview, and, for
// citations (which no built surface passes yet), mounted through the viewer harness.
import type { Browser, Page } from 'playwright-core';
import { SPECIMEN_CASE_ID } from '../devbackend/src/seed/specimens';
import { documentPassages } from '../devbackend/src/seed/passages';
import { seedState } from '../devbackend/src/store/state';
import type { DocumentRow } from '../devbackend/src/store/types';
import { addFault, requests, resetBackend } from './support/backend';
import { expectAccessible } from './support/axe';
import { launchBrowser, openPage } from './support/browser';
import { hold } from './support/hold';
import { BACKEND, CLIENT } from './support/ports';
import { signInAs } from './support/session';
import { loadViewerHarness, type ViewerHarnessProps } from './support/viewerHarness';

const seed = seedState();
const inCase = (caseId: number, match: (d: DocumentRow) => boolean) =>
  seed.documents.find((d) => d.case_id === caseId && match(d))!;
const report = inCase(SPECIMEN_CASE_ID, (d) => d.document_type === 'accident_report');
const records = inCase(SPECIMEN_CASE_ID, (d) => d.document_type === 'medical_record');
const photo = inCase(SPECIMEN_CASE_ID, (d) => d.non_text === 'photograph');
const email = inCase(SPECIMEN_CASE_ID, (d) => d.filename.endsWith('.eml'));
const scan = inCase(SPECIMEN_CASE_ID, (d) => d.filename.endsWith('.tif'));
// Case 1 belongs to another firm than the attorney's.
const foreign = inCase(1, (d) => d.content_type === 'application/pdf');

let browser: Browser;
beforeAll(async () => {
  browser = await launchBrowser();
});
afterAll(() => browser.close());
beforeEach(() => resetBackend());

async function signedIn(width = 1400) {
  // No service worker, so the harness script is fetched through the test's route.
  const opened = await openPage(browser, { viewport: { width, height: 900 }, serviceWorkers: 'block' });
  await signInAs(opened.context, 'u-attorney');
  return opened;
}

async function preview(documentId: number, { width = 1400 } = {}) {
  const opened = await signedIn(width);
  await opened.page.goto(`${CLIENT}/cases/${SPECIMEN_CASE_ID}?sidecar=preview&doc=${documentId}`);
  return opened;
}

const sidecar = (page: Page) => page.getByRole('region', { name: 'Case workspace sidecar' });
const viewerTitle = (page: Page) => page.locator('#documentviewer-title');
const drawnPage = (page: Page, n: number) =>
  page.locator(`[data-page-number="${n}"] canvas[data-drawn="true"]`);
const pageWidth = (page: Page, n: number) =>
  page.locator(`[data-page-number="${n}"]`).evaluate((el) => el.getBoundingClientRect().width);

describe('the sidecar preview', () => {
  it('draws a PDF fitted to the stage, zooms and fits again, and shows the pins once ready', async () => {
    const { page, context, errors } = await preview(report.id);
    await drawnPage(page, 1).waitFor();
    await expect.poll(() => viewerTitle(page).innerText()).toBe(report.filename);
    await expect.poll(() => page.getByText(`1 / ${report.page_count}`).isVisible()).toBe(true);
    await page.getByRole('button', { name: `Unpin document ${report.id}` }).waitFor();
    await expectAccessible(page, 'the sidecar’s preview of a PDF');

    const stageWidth = await page
      .getByRole('region', { name: 'PDF pages' })
      .evaluate((el) => (el as HTMLElement).offsetWidth);
    const fitted =
      Math.round(Math.min(1.65, Math.max(0.7, (Math.max(300, stageWidth - 36) / 612) * 1.11)) * 100) / 100;
    await expect.poll(() => pageWidth(page, 1)).toBe(Math.round(612 * fitted));
    const fit = page.getByRole('button', { name: 'Fit page to width' });
    await expect.poll(() => fit.getAttribute('aria-pressed')).toBe('true');

    await page.getByRole('button', { name: 'Zoom in' }).click();
    await expect.poll(() => pageWidth(page, 1)).toBe(Math.round(612 * Math.min(2.4, fitted + 0.15)));
    await expect.poll(() => fit.getAttribute('aria-pressed')).toBe('false');
    await page.getByRole('button', { name: 'Zoom out' }).click();
    await page.getByRole('button', { name: 'Zoom out' }).click();
    await expect.poll(() => pageWidth(page, 1)).toBe(Math.round(612 * Math.max(0.65, fitted - 0.15)));
    await fit.click();
    await expect.poll(() => pageWidth(page, 1)).toBe(Math.round(612 * fitted));
    await expect.poll(() => fit.getAttribute('aria-pressed')).toBe('true');

    // The authenticated copy came from the content path, with the bearer.
    const content = await requests((r) => r.path === `/api/pipeline/document/${report.id}/content`);
    expect(content).toHaveLength(1);
    expect(content[0]!.authorization).toMatch(/^Bearer /);
    // Closing the viewer unpins its document; with nothing pinned the preview says so.
    await page.getByRole('button', { name: 'Close viewer' }).click();
    await page.getByText('No document selected').waitFor();
    await expect.poll(() => new URL(page.url()).searchParams.getAll('doc')).toEqual([]);
    expect(errors).toEqual([]);
    await context.close();
  });

  it('shows a photograph from its storage link', async () => {
    const { page, context } = await preview(photo.id);
    const image = page.getByRole('img', { name: photo.filename });
    await expect.poll(() => image.evaluate((el) => (el as HTMLImageElement).naturalWidth)).toBe(640);
    await expect
      .poll(() => image.getAttribute('src'))
      .toMatch(new RegExp(`^${BACKEND}/storage/documents/${photo.id}\\?`));
    await context.close();
  });

  it.each([
    ['an e-mail', () => email, 'reserving rights pending the'],
    ['a TIFF scan the page cannot show', () => scan, 'Hand-drawn sketch of the work platform'],
  ])('shows the extracted text of %s', async (_what, doc, words) => {
    const { page, context } = await preview(doc().id);
    await page.getByRole('heading', { name: 'Document Text Preview' }).waitFor();
    await expect.poll(() => sidecar(page).innerText()).toContain(words);
    // Nothing was downloaded: the type cannot be shown inline.
    await expect.poll(() => requests((r) => r.path.endsWith(`/${doc().id}/content`))).toEqual([]);
    await context.close();
  });

  it('refuses a document of a case outside the attorney’s access', async () => {
    const { page, context } = await preview(foreign.id);
    await page.getByText('Could not load document.').waitFor();
    await expect.poll(() => sidecar(page).innerText()).toContain('This document is unavailable.');
    await expect.poll(() => viewerTitle(page).innerText()).toBe('Document unavailable');
    await page.getByText('Could not load document', { exact: true }).waitFor();
    await expect
      .poll(() => page.getByRole('button', { name: `Unpin document ${foreign.id}` }).count())
      .toBe(0);
    await context.close();
  });

  it('refuses an address answer that names another document, and fetches nothing', async () => {
    await addFault({
      method: 'GET',
      path: `/api/pipeline/document/${report.id}/url`,
      status: 200,
      body: {
        url: `${BACKEND}/api/pipeline/document/${records.id}/content`,
        content_type: 'application/pdf',
        filename: records.filename,
      },
    });
    const { page, context } = await preview(report.id);
    await page.getByText('The document could not be loaded. Please retry.').first().waitFor();
    await expect.poll(() => requests((r) => r.path.endsWith('/content'))).toEqual([]);
    const events = await requests((r) => r.path === '/api/telemetry/perf');
    expect(JSON.stringify(events.map((r) => r.body))).toContain('"status":"error"');
    await context.close();
  });

  it('shows its loader while the address is slow, then the document', async () => {
    const { page, context } = await signedIn();
    const address = await hold(context, 'GET', `/api/pipeline/document/${report.id}/url`);
    await page.goto(`${CLIENT}/cases/${SPECIMEN_CASE_ID}?sidecar=preview&doc=${report.id}`);
    await address.held;
    await page.getByText('Loading document…').waitFor();
    await expect.poll(() => viewerTitle(page).innerText()).toBe(`Document #${report.id}`);
    await address.release();
    await drawnPage(page, 1).waitFor();
    await expect.poll(() => page.getByText('Loading document…').count()).toBe(0);
    await context.close();
  });
});

async function harnessPage(props: ViewerHarnessProps) {
  const opened = await signedIn();
  await opened.page.goto(`${CLIENT}/cases`);
  await opened.page.getByRole('banner').waitFor();
  await loadViewerHarness(opened.page);
  await opened.page.evaluate((p) => window.viewerHarness.showViewer(p), props);
  return opened;
}

/** The longest citable passage of a page, as the assistant quotes it. */
async function passageOn(doc: DocumentRow, page: number) {
  const passage = (await documentPassages(doc))
    .filter((p) => p.page === page)
    .sort((a, b) => b.quote.length - a.quote.length)[0];
  if (!passage) throw new Error(`no long passage on page ${page} of document ${doc.id}`);
  return passage;
}

describe('a cited passage', () => {
  it('is found on its page and highlighted there', async () => {
    const { quote } = await passageOn(records, 3);
    // Long enough to run over two lines of the PDF.
    expect(quote.length).toBeGreaterThan(90);
    const { page, context, errors } = await harnessPage({
      documentId: records.id,
      evidenceCitation: { document_id: records.id, page: 3, quote, chunk_index: 4 },
    });
    const mark = page.locator('[data-page-number] [data-highlight] mark');
    await mark.waitFor({ state: 'attached' });
    await expect.poll(() => mark.innerText()).toBe(quote);
    await expect
      .poll(() =>
        page
          .locator('[data-page-number]', { has: page.locator('[data-highlight]') })
          .getAttribute('data-page-number'),
      )
      .toBe('3');
    await page.getByText('PDF highlight found on p.3').waitFor();
    // Scrolled there: the boxes stand in the visible stage, the toolbar on page 3.
    await page.getByText(`3 / ${records.page_count}`).waitFor();
    await expect
      .poll(() =>
        page.evaluate(() => {
          const stage = document.querySelector('[aria-label="PDF pages"]')!.getBoundingClientRect();
          const box = document.querySelector('[data-highlight] div')!.getBoundingClientRect();
          return box.height > 0 && box.top >= stage.top && box.bottom <= stage.bottom;
        }),
      )
      .toBe(true);
    // The receipt beside it tells the outcome.
    await page.getByRole('button', { name: 'Show evidence' }).click();
    await page.getByLabel('Evidence quality').getByText('found on p.3').waitFor();
    await expectAccessible(page, 'the viewer with a highlighted passage and its receipt');
    expect(errors).toEqual([]);
    await context.close();
  });

  it('with only a locator is read from the extracted text, then highlighted', async () => {
    const { quote: wanted, char_start, char_end } = await passageOn(records, 2);
    const { page, context } = await harnessPage({
      documentId: records.id,
      evidenceCitation: {
        document_id: records.id,
        quote: '(cid:12)(cid:7) ~~ \\x9',
        source_locator: { char_start, char_end },
      },
    });
    await page.getByText('PDF highlight found on p.2').waitFor();
    // Read by the highlight search, and by the citation receipt beside it.
    await expect
      .poll(() => requests((r) => r.path === `/api/chat/document/${records.id}/text`))
      .toHaveLength(2);
    await expect
      .poll(() => page.locator('[data-page-number="2"] [data-highlight] mark').innerText())
      .toBe(wanted);
    await context.close();
  });
});

describe('type correction', () => {
  it('corrects the type from the keyboard and the summary shows the confirmed type', async () => {
    const { page, context } = await harnessPage({
      documentId: report.id,
      summary: {
        documentId: report.id,
        currentType: report.document_type!,
        confidence: report.classification_confidence,
        method: report.classification_method,
        alternatives: report.classification_alternatives,
      },
    });
    await page.getByRole('button', { name: 'Correct type' }).click();
    const corrector = page.getByRole('dialog', { name: 'Correct document type' });
    await corrector.waitFor();
    await expectAccessible(page, 'the document type corrector');
    await corrector.press('/');
    await page.getByRole('searchbox', { name: 'Search types' }).fill('osha');
    await page.getByRole('searchbox', { name: 'Search types' }).press('Enter');
    await page.getByText('Reclassified').waitFor();
    await expect.poll(() => corrector.count()).toBe(0);
    const summary = page.getByRole('dialog', { name: report.filename }).locator('footer');
    await expect.poll(() => summary.innerText()).toContain('Currently: OSHA');
    const [patch] = await requests(
      (r) => r.method === 'PATCH' && r.path === `/api/pipeline/document/${report.id}/type`,
    );
    expect(patch!.body).toEqual({ document_type: expect.stringMatching(/^osha/), source: 'correct' });
    await context.close();
  });
});
