// The document viewer on real seeded documents: in the case sidecar's preview, opened from a cited
// answer beside the documents list, and mounted through the viewer harness for citations the
// assistant does not make (the 300-page transcript).
import type { Browser, Page } from 'playwright-core';
import { SPECIMEN_CASE_ID } from '../devbackend/src/seed/specimens';
import { documentPassages } from '../devbackend/src/seed/passages';
import { seedState } from '../devbackend/src/store/state';
import type { DocumentRow } from '../devbackend/src/store/types';
import { addFault, fileCaseDocument, requests, resetBackend } from './support/backend';
import { expectAccessible } from './support/axe';
import { launchBrowser, openPage } from './support/browser';
import { foundInView, watchSettling, type Settling } from './support/highlightView';
import { hold } from './support/hold';
import { LOW_PASSAGE_PAGES, LOW_PASSAGES_FILENAME, LOW_PASSAGES_QUESTION } from './support/lowPassages';
import { BACKEND, CLIENT } from './support/ports';
import { loginAnswer, signInAs } from './support/session';
import { BOOK_CITED_PAGE, bookLine, settlingBookPdf, uploadPdf } from './support/settlingBook';
import { loadViewerHarness, type ViewerHarnessProps } from './support/viewerHarness';

const seed = seedState();
const inCase = (caseId: number, match: (d: DocumentRow) => boolean) =>
  seed.documents.find((d) => d.case_id === caseId && match(d))!;
const report = inCase(SPECIMEN_CASE_ID, (d) => d.document_type === 'accident_report');
const records = inCase(SPECIMEN_CASE_ID, (d) => d.document_type === 'medical_record');
const photo = inCase(SPECIMEN_CASE_ID, (d) => d.non_text === 'photograph');
const email = inCase(SPECIMEN_CASE_ID, (d) => d.filename.endsWith('.eml'));
const scan = inCase(SPECIMEN_CASE_ID, (d) => d.filename.endsWith('.tif'));
const transcript = inCase(SPECIMEN_CASE_ID, (d) => d.generated_transcript !== null);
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

    const stage = await page
      .getByRole('region', { name: 'PDF pages' })
      .evaluate((el) => ({ outer: (el as HTMLElement).offsetWidth, inner: el.clientWidth }));
    const round2 = (n: number) => Math.round(n * 100) / 100;
    // The fitting rule's scale, held to what shows whole between the pages' padding.
    const fitted = Math.min(
      round2(Math.min(1.65, Math.max(0.7, (Math.max(300, stage.outer - 36) / 612) * 1.11))),
      Math.max(0.4, Math.floor(((stage.inner - 32) / 612) * 100) / 100),
    );
    await expect.poll(() => pageWidth(page, 1)).toBe(Math.round(612 * fitted));
    const fit = page.getByRole('button', { name: 'Fit page to width' });
    await expect.poll(() => fit.getAttribute('aria-pressed')).toBe('true');

    const zoomedIn = Math.min(2.4, round2(fitted + 0.15));
    await page.getByRole('button', { name: 'Zoom in' }).click();
    await expect.poll(() => pageWidth(page, 1)).toBe(Math.round(612 * zoomedIn));
    await expect.poll(() => fit.getAttribute('aria-pressed')).toBe('false');
    // Zooming out never makes the page larger than it is.
    const out = (scale: number) => Math.min(scale, Math.max(0.65, round2(scale - 0.15)));
    await page.getByRole('button', { name: 'Zoom out' }).click();
    await page.getByRole('button', { name: 'Zoom out' }).click();
    await expect.poll(() => pageWidth(page, 1)).toBe(Math.round(612 * out(out(zoomedIn))));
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
    // Read once, for the citation receipt beside it and the highlight search alike.
    await expect
      .poll(() => requests((r) => r.path === `/api/chat/document/${records.id}/text`))
      .toHaveLength(1);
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

// Its answer in full mode cites the emergency department records on pages 2 and 3.
const TWO_PAGES_OF_RECORDS = 'What injuries did the claimant suffer?';

/** The passages of a page as the assistant quotes them. */
async function quotesOn(doc: DocumentRow, page: number) {
  return (await documentPassages(doc)).filter((p) => p.page === page).map((p) => p.quote);
}

/** The line a page of the generated transcript opens with, which names its page. */
const transcriptLine = (page: number) =>
  `Turning to page ${page} of the record, exhibit ${page} is before you.`;

/**
 * The viewer has found the cited passage on page n: its status says so, the boxes stand on that
 * page over one of the passages given, and the receipt (expanded) reads the outcome.
 */
async function highlightedOn(page: Page, n: number, passages: string[]) {
  await page.getByText(`PDF highlight found on p.${n}`, { exact: true }).waitFor();
  const mark = page.locator('[data-page-number] [data-highlight] mark');
  await expect
    .poll(() =>
      page
        .locator('[data-page-number]', { has: page.locator('[data-highlight]') })
        .getAttribute('data-page-number'),
    )
    .toBe(String(n));
  expect(passages).toContain(await mark.innerText());
  await page.getByRole('button', { name: 'Show evidence' }).click();
  await page.getByLabel('Evidence quality').getByText(`found on p.${n}`, { exact: true }).waitFor();
}

const contentReads = (doc: DocumentRow) =>
  requests((r) => r.path === `/api/pipeline/document/${doc.id}/content`);

describe('moving between citations of one document', () => {
  it('keeps the PDF open from the chips and the source index: p.3, p.2, p.3, p.2, another document and back, after a reload too', async () => {
    const { page, context, errors } = await signedIn();
    await page.goto(`${CLIENT}/cases/${SPECIMEN_CASE_ID}?sidecar=ask`);
    const side = sidecar(page);
    const ask = async () => {
      await side.getByRole('button', { name: 'Full', exact: true }).click();
      await side.getByRole('textbox', { name: 'Question for Ask Velbrook' }).fill(TWO_PAGES_OF_RECORDS);
      await side.getByRole('textbox', { name: 'Question for Ask Velbrook' }).press('Enter');
    };
    const chip = (doc: DocumentRow, n: number) =>
      side.locator(`button[data-doc-id="${doc.id}"]`, { hasText: new RegExp(`p\\.${n}$`) }).first();
    const source = (n: number) =>
      side.locator(`[data-citation-key^="${records.id}:"][data-citation-key$=":${n}"]`);
    const notRendered = page.getByText('could not be rendered safely');

    await ask();
    await chip(records, 3).click();
    await highlightedOn(page, 3, await quotesOn(records, 3));
    const entries = await page.evaluate(() => history.length);
    await source(2).click();
    await highlightedOn(page, 2, await quotesOn(records, 2));
    await source(3).click();
    await highlightedOn(page, 3, await quotesOn(records, 3));
    await chip(records, 2).click();
    await highlightedOn(page, 2, await quotesOn(records, 2));
    // One opening throughout: the bytes were fetched once, the viewer never failed, and moving
    // within the tab left the history as it was.
    await expect.poll(async () => (await contentReads(records)).length).toBe(1);
    await expect.poll(() => notRendered.count()).toBe(0);
    expect(await page.evaluate(() => history.length)).toBe(entries);

    // Another document of the answer opens anew; back on the first, so does it.
    await chip(report, 1).click();
    await highlightedOn(page, 1, await quotesOn(report, 1));
    await source(3).click();
    await highlightedOn(page, 3, await quotesOn(records, 3));
    await expect.poll(async () => (await contentReads(records)).length).toBe(2);

    // A reload forgets the thread; the same question and citations work in the new page.
    await page.reload();
    await ask();
    await chip(records, 3).click();
    await highlightedOn(page, 3, await quotesOn(records, 3));
    await source(2).click();
    await highlightedOn(page, 2, await quotesOn(records, 2));
    await expect.poll(async () => (await contentReads(records)).length).toBe(3);
    await expect.poll(() => notRendered.count()).toBe(0);
    expect(errors).toEqual([]);
    await context.close();
  });

  it('draws the cited page of a 300-page PDF first and moves within it: p.250, p.3, p.250', async () => {
    const cite = (n: number) => ({
      documentId: transcript.id,
      evidenceCitation: { document_id: transcript.id, page: n, quote: transcriptLine(n) },
    });
    const { page, context, errors } = await signedIn();
    await page.goto(`${CLIENT}/cases`);
    await page.getByRole('banner').waitFor();
    await loadViewerHarness(page);
    // The order in which pages hold a finished drawing.
    await page.evaluate(() => {
      const drawn: number[] = ((window as unknown as { drawnPages: number[] }).drawnPages = []);
      new MutationObserver((changes) => {
        for (const change of changes) {
          const canvas = change.target as HTMLElement;
          if (canvas.dataset.drawn === 'true')
            drawn.push(Number(canvas.closest<HTMLElement>('[data-page-number]')!.dataset.pageNumber));
        }
      }).observe(document.body, { subtree: true, attributes: true, attributeFilter: ['data-drawn'] });
    });
    const drawnPages = () => page.evaluate(() => (window as unknown as { drawnPages: number[] }).drawnPages);

    await page.evaluate((p) => window.viewerHarness.showViewer(p), cite(250));
    await highlightedOn(page, 250, [transcriptLine(250)]);
    await page.getByText(`250 / ${transcript.page_count}`).waitFor();
    const opened = await drawnPages();
    expect(opened[0]).toBe(250);
    expect(opened).not.toContain(1);

    await page.evaluate((p) => window.viewerHarness.showViewer(p), cite(3));
    await highlightedOn(page, 3, [transcriptLine(3)]);
    await expectAccessible(page, 'the viewer moved to another citation of its PDF');
    await page.evaluate((p) => window.viewerHarness.showViewer(p), cite(250));
    await highlightedOn(page, 250, [transcriptLine(250)]);
    await expect.poll(async () => (await contentReads(transcript)).length).toBe(1);
    expect(errors).toEqual([]);
    await context.close();
  });
});

describe('a passage low on its page', () => {
  it.each([
    [1280, 800],
    [1920, 1080],
  ])(
    'stands in the pane once found, in the split view and the reading layout, at %i x %i',
    async (width, height) => {
      const { document_id: id } = await fileCaseDocument(
        SPECIMEN_CASE_ID,
        LOW_PASSAGES_FILENAME,
        LOW_PASSAGE_PAGES,
      );
      const { page, context, errors } = await openPage(browser, {
        viewport: { width, height },
        serviceWorkers: 'block',
      });
      await signInAs(context, 'u-attorney');
      await page.goto(`${CLIENT}/cases/${SPECIMEN_CASE_ID}?sidecar=ask&doc=${id}`);
      const side = sidecar(page);
      await side.getByRole('button', { name: 'Full', exact: true }).click();
      const box = side.getByRole('textbox', { name: 'Question for Ask Velbrook' });
      await box.fill(LOW_PASSAGES_QUESTION);
      await box.press('Enter');
      const chip = (n: number) =>
        side.locator(`button[data-doc-id="${id}"]`, { hasText: new RegExp(`p\\.${n}$`) }).first();
      for (const [layout, n] of [
        ['Split', 1],
        ['Reading', 2],
        ['Split', 1],
      ] as const) {
        const switchTo = page.getByRole('button', { name: layout, exact: true });
        if (await switchTo.count()) await switchTo.click();
        const found = page.evaluate<boolean>(foundInView(n));
        await chip(n).click();
        expect(await found, `${layout}, p.${n}`).toBe(true);
      }
      expect(errors).toEqual([]);
      await context.close();
    },
  );

  it('stays in view on a 300-page PDF while the pages above it settle, unless the reader scrolls away', async () => {
    const id = await uploadPdf(SPECIMEN_CASE_ID, 'The Long Record.pdf', await settlingBookPdf());
    const cite = {
      documentId: id,
      mode: 'panel' as const,
      frame: { width: 900, height: 520 },
      evidenceCitation: { document_id: id, page: BOOK_CITED_PAGE, quote: bookLine(BOOK_CITED_PAGE) },
    };
    const { page, context, errors } = await harnessPage(cite);
    const kept = await page.evaluate<Settling>(watchSettling(BOOK_CITED_PAGE));
    // The pages above did grow while it was shown, and the passage never left the view.
    expect(kept.grew).toBeGreaterThan(0);
    expect(kept).toMatchObject({ atFound: true, outOfView: 0, inViewAtEnd: true });

    // Opened anew, and the reader scrolls up at once: the growing pages do not pull them back.
    await page.evaluate((p) => window.viewerHarness.showViewer(p), { documentId: records.id });
    await page.getByText(records.filename).first().waitFor();
    const watched = page.evaluate<Settling>(watchSettling(BOOK_CITED_PAGE, { scrollAway: true }));
    await page.evaluate((p) => window.viewerHarness.showViewer(p), cite);
    const left = await watched;
    expect(left.grew).toBeGreaterThan(0);
    expect(left).toMatchObject({ atFound: true, inViewAtEnd: false });
    expect(errors).toEqual([]);
    await context.close();
  });
});

describe('a document whose type was corrected', () => {
  it('shows the confirmed type in its row, its folder and the viewer’s summary, after a reload too', async () => {
    const { page, context } = await signedIn();
    await page.goto(`${CLIENT}/cases/${SPECIMEN_CASE_ID}?tab=Documents`);
    await page.getByRole('button', { name: /^Medical Records/ }).click();
    await page.locator(`[data-document-row="${records.id}"] button`).first().click();
    const summary = page.getByRole('region', { name: 'Document viewer' }).locator('footer');
    await expect.poll(() => summary.innerText()).toContain('Currently: Medical Record · Medical Records');
    await summary.getByRole('button', { name: 'Correct type' }).click();
    const corrector = page.getByRole('dialog', { name: 'Correct document type' });
    await corrector.press('/');
    await page.getByRole('searchbox', { name: 'Search types' }).fill('MSJ — Affirmation');
    await page.getByRole('searchbox', { name: 'Search types' }).press('Enter');
    await page.getByText('Reclassified').waitFor();

    // The service keeps what the classifier said beside the correction.
    const token = (await loginAnswer('u-attorney')).access_token as string;
    const record = await fetch(`${BACKEND}/api/cases/${SPECIMEN_CASE_ID}`, {
      headers: { authorization: `Bearer ${token}` },
    }).then((r) => r.json());
    expect(record.documents.find((d: { id: number }) => d.id === records.id)).toMatchObject({
      document_type: 'medical_record',
      confirmed_document_type: 'msj_affirmation',
    });

    for (const moment of ['after the correction', 'after a reload']) {
      if (moment === 'after a reload') await page.reload();
      await page.getByRole('button', { name: /^Motion Practice/ }).click();
      if (moment === 'after a reload')
        await page.locator(`[data-document-row="${records.id}"] button`).first().click();
      await expect
        .poll(() => summary.innerText(), { message: moment })
        .toContain('Currently: MSJ — Affirmation · Motion Practice');
      const row = page.locator(`[data-document-row="${records.id}"]`);
      await expect.poll(() => row.innerText(), { message: moment }).toContain('MSJ — Affirmation');
      await expect.poll(() => row.innerText(), { message: moment }).toContain('✓ Confirmed');
      // Filed under the confirmed type's family, no longer under the old one.
      await expect
        .poll(() => page.getByRole('button', { name: /^Medical Records/ }).count(), { message: moment })
        .toBe(0);
    }
    await context.close();
  });
});
