// The citation receipt beside the document viewer, on seeded documents: citations of every kind
// (built from the documents' own passages, and a traced one from the assistant's answer) open
// the viewer through the harness, as the assistant and the documents tab will.
import type { Browser, Page } from 'playwright-core';
import { documentPassages, type Passage } from '../devbackend/src/seed/passages';
import { SPECIMEN_CASE_ID } from '../devbackend/src/seed/specimens';
import { seedState } from '../devbackend/src/store/state';
import type { EvidenceCitation } from '../src/features/documents/evidence';
import { addFault, requests, resetBackend } from './support/backend';
import { expectAccessible } from './support/axe';
import { launchBrowser, openPage } from './support/browser';
import { hold } from './support/hold';
import { BACKEND, CLIENT } from './support/ports';
import { loginAnswer, signInAs } from './support/session';
import { loadViewerHarness, type ViewerHarnessProps } from './support/viewerHarness';

const seed = seedState();
const records = seed.documents.find(
  (d) => d.case_id === SPECIMEN_CASE_ID && d.document_type === 'medical_record',
)!;
const TEXT_PATH = `/api/chat/document/${records.id}/text`;
const NOISE = '(cid:12)(cid:7) ~~ \\x9 (cid:44) EMERG~~ DEPT (cid:3)';

let browser: Browser;
let passages: Passage[];
beforeAll(async () => {
  browser = await launchBrowser();
  passages = await documentPassages(records);
});
afterAll(() => browser.close());
beforeEach(() => resetBackend());

const onPage = (page: number) => passages.find((p) => p.page === page)!;

async function viewer(props: ViewerHarnessProps, viewport = { width: 1400, height: 900 }) {
  const opened = await openPage(browser, { viewport, serviceWorkers: 'block' });
  await signInAs(opened.context, 'u-attorney');
  await opened.page.goto(`${CLIENT}/cases`);
  await opened.page.getByRole('banner').waitFor();
  await loadViewerHarness(opened.page);
  await show(opened.page, props);
  return opened;
}

const show = (page: Page, props: ViewerHarnessProps) =>
  page.evaluate((p) => window.viewerHarness.showViewer(p), props);
const receipt = (page: Page) => page.getByRole('complementary', { name: 'Citation receipt' });
const expand = (page: Page) => page.getByRole('button', { name: 'Show evidence' }).click();
const chips = (page: Page) =>
  page.getByRole('region', { name: 'Where to find it' }).getByRole('listitem').allInnerTexts();
/** The quality grid as label → value. */
const grid = (page: Page) =>
  page
    .getByLabel('Evidence quality')
    .evaluate((dl) =>
      Object.fromEntries(
        Array.from(dl.querySelectorAll('dt')).map((dt) => [
          dt.textContent,
          dt.nextElementSibling!.textContent,
        ]),
      ),
    );

describe('the citation receipt', () => {
  it('opens collapsed, expands to its chips and grid, and collapses on the next citation', async () => {
    const cited = onPage(3);
    const { page, context, errors } = await viewer({
      documentId: records.id,
      evidenceCitation: {
        document_id: records.id,
        quote: cited.quote,
        page: 3,
        chunk_index: cited.chunk_index,
      },
    });
    await page.getByRole('button', { name: 'Show evidence' }).waitFor();
    await expect.poll(() => receipt(page).innerText()).toBe('Receipt');
    await page.getByText('PDF highlight found on p.3').waitFor();

    await expand(page);
    await expect
      .poll(() => page.getByRole('button', { name: 'Collapse citation receipt' }).isVisible())
      .toBe(true);
    expect(await chips(page)).toEqual([`Doc #${records.id}`, 'p.3', `Chunk ${cited.chunk_index}`]);
    await expect
      .poll(() => grid(page))
      .toEqual({
        'Evidence link': 'available',
        Where: 'cited page',
        Passage: 'readable passage',
        Highlight: 'found on p.3',
        'Data rows': 'none',
      });
    await receipt(page).getByText('Passage matched').waitFor();
    await expectAccessible(page, 'an expanded citation receipt');
    // The quote is found in the stored text, which runs it over two lines.
    await receipt(page).getByText('Surrounding OCR text').click();
    await expect
      .poll(() => receipt(page).locator('mark').innerText())
      .toBe(cited.quote.replace('wrist shows a ', 'wrist shows a\n'));

    // A noisy quote whose locator spans readable text: the receipt starts collapsed again.
    const located = onPage(2);
    await show(page, {
      documentId: records.id,
      evidenceCitation: {
        document_id: records.id,
        quote: NOISE,
        source_locator: { char_start: located.char_start, char_end: located.char_end },
      },
    });
    await page.getByRole('button', { name: 'Show evidence' }).waitFor();
    await expand(page);
    await expect.poll(async () => (await grid(page)).Passage).toBe('noisy OCR');
    await expect.poll(() => receipt(page).locator('blockquote').innerText()).toBe(located.quote);
    expect(errors).toEqual([]);
    await context.close();
  });

  it.each<[string, () => EvidenceCitation, string[], Record<string, string>, string[]]>([
    [
      'a locator past the end of the text',
      () => ({ document_id: records.id, source_locator: { char_start: 90_000, char_end: 90_400 } }),
      [`Doc #${records.id}`],
      { Where: 'text range', Passage: 'not aligned' },
      [
        'Reconstructing passage from source location.',
        'Passage metadata is present, but the stored OCR text could not be aligned in this viewer.',
      ],
    ],
    [
      'a snippet that names its page',
      () => ({ document_id: records.id, snippet: `As recorded on page 4: ${onPage(4).quote}` }),
      [`Doc #${records.id}`, 'p.4 inferred'],
      { Where: 'inferred page', Passage: 'readable passage' },
      ['Passage matched'],
    ],
  ])('reads %s', async (_what, citation, where, rows, lines) => {
    const { page, context } = await viewer({ documentId: records.id, evidenceCitation: citation() });
    await expand(page);
    expect(await chips(page)).toEqual(where);
    await expect
      .poll(async () => Object.entries(await grid(page)).filter(([k]) => k in rows))
      .toEqual(Object.entries(rows));
    for (const line of lines) await receipt(page).getByText(line).waitFor();
    await context.close();
  });

  it.each([
    [404, 'This document is unavailable.'],
    [500, 'Could not load extracted text.'],
  ])('tells a text answered %i, keeping what the citation itself says', async (status, text) => {
    await addFault({ method: 'GET', path: TEXT_PATH, status });
    const cited = onPage(2);
    const { page, context } = await viewer({
      documentId: records.id,
      evidenceCitation: { document_id: records.id, quote: cited.quote, page: 2 },
    });
    await expand(page);
    await receipt(page).getByText(text).waitFor();
    expect(await chips(page)).toEqual([`Doc #${records.id}`, 'p.2']);
    await expect.poll(() => receipt(page).locator('blockquote').innerText()).toBe(cited.quote);
    await expect.poll(async () => (await grid(page)).Passage).toBe('readable passage');
    // The failed load is reported however quickly it came.
    await expect
      .poll(async () =>
        (await requests((r) => r.path === '/api/telemetry/perf'))
          .map((r) => (r.body as { events: { name: string; metadata: object }[] }).events[0]!)
          .filter((e) => e.name === 'document.text'),
      )
      .toEqual([
        expect.objectContaining({
          metadata: { document_id: records.id, status, source: 'citation_viewer' },
        }),
      ]);
    await context.close();
  });

  it('shows that it is loading while the text is slow, then aligns the passage', async () => {
    const opened = await openPage(browser, {
      viewport: { width: 1400, height: 900 },
      serviceWorkers: 'block',
    });
    await signInAs(opened.context, 'u-attorney');
    await opened.page.goto(`${CLIENT}/cases`);
    await opened.page.getByRole('banner').waitFor();
    await loadViewerHarness(opened.page);
    const text = await hold(opened.context, 'GET', TEXT_PATH);
    const cited = onPage(4);
    await show(opened.page, {
      documentId: records.id,
      evidenceCitation: { document_id: records.id, quote: cited.quote, page: 4 },
    });
    await text.held;
    await expand(opened.page);
    await receipt(opened.page).getByText('Loading extracted text…').waitFor();
    // What the citation says itself shows at once.
    await expect.poll(() => receipt(opened.page).locator('blockquote').innerText()).toBe(cited.quote);
    await text.release();
    await receipt(opened.page).getByText('Surrounding OCR text').click();
    await expect.poll(() => receipt(opened.page).locator('mark').innerText()).toContain('Disposition');
    await expect.poll(() => receipt(opened.page).getByText('Loading extracted text…').count()).toBe(0);
    await opened.context.close();
  });
});

/** A traced citation as the assistant's answer on the case gives it: with extracted rows and a model run. */
async function tracedCitation(): Promise<EvidenceCitation> {
  const token = (await loginAnswer('u-attorney')).access_token as string;
  const res = await fetch(`${BACKEND}/api/chat/stream`, {
    method: 'POST',
    headers: { authorization: `Bearer ${token}`, 'content-type': 'application/json' },
    body: JSON.stringify({
      query: 'How did the accident happen?',
      scope: 'within_case',
      case_id: SPECIMEN_CASE_ID,
      response_mode: 'full',
    }),
  });
  const done = (await res.text()).split('\n\n').find((block) => block.startsWith('event: done'))!;
  const answer = JSON.parse(done.slice(done.indexOf('data: ') + 6)) as { citations: EvidenceCitation[] };
  const traced = answer.citations.find((c) => (c.evidence_trace?.extraction_refs ?? []).length > 0);
  if (!traced) throw new Error('the answer cites no document with extracted rows');
  return traced;
}

describe('the audit trail', () => {
  it('of a traced citation tells its claim, extracted rows, locator and model run', async () => {
    const citation = await tracedCitation();
    const trace = citation.evidence_trace!;
    const run = trace.model_run!;
    const { page, context } = await viewer({ documentId: citation.document_id!, evidenceCitation: citation });
    await expand(page);
    const summary = receipt(page).locator('summary', { hasText: 'Audit Trail' });
    await expect
      .poll(() => summary.innerText())
      .toBe(`Audit Trail Cited passage · ${Math.round(citation.rerank_score! * 100)}%`);
    await summary.click();
    const trail = receipt(page).locator('details', {
      has: page.locator('summary', { hasText: 'Audit Trail' }),
    });
    const text = (await trail.innerText()).replace(/\s+/g, ' ');
    expect(text).toContain(`CLAIM CHECKED ${trace.assertion_text}`);
    for (const ref of trace.extraction_refs!)
      expect(text).toContain(`${ref.table} #${ref.row_id}${ref.cite ? ` · ${ref.cite}` : ''}`);
    expect(text).toContain(`LOCATOR p.${citation.page}`);
    expect(text).toContain(
      `MODEL RUN ${run.provider} / ${run.model} / ${run.route} · ${run.context_tokens} ctx`,
    );
    expect((await grid(page))['Data rows']).toBe(`${trace.extraction_refs!.length} rows`);
    await receipt(page).getByText('Whitespace-normalized text match').waitFor();
    await expectAccessible(page, 'a citation’s audit trail');
    await context.close();
  });
});

describe('the receipt’s place', () => {
  it('stacks under the preview in a viewer 880 px wide and stands beside it at 1000 px', async () => {
    const cited = onPage(3);
    const props = (width: number): ViewerHarnessProps => ({
      documentId: records.id,
      mode: 'panel',
      frame: { width, height: 700 },
      evidenceCitation: { document_id: records.id, quote: cited.quote, page: 3 },
    });
    const { page, context } = await viewer(props(880));
    await expand(page);
    const boxes = () =>
      page.evaluate(() => {
        const aside = document.querySelector('aside[aria-label="Citation receipt"]')!.getBoundingClientRect();
        const stage = document.querySelector('aside[aria-label="Citation receipt"]')!.previousElementSibling!;
        const preview = stage.getBoundingClientRect();
        const area = stage.parentElement!.getBoundingClientRect();
        return { aside, preview, area };
      });
    let { aside, preview, area } = await boxes();
    expect(aside.top).toBeGreaterThanOrEqual(preview.bottom - 1);
    expect(Math.round(aside.width)).toBe(880);
    expect(aside.height).toBeLessThanOrEqual(Math.round(area.height * 0.34) + 1);

    await show(page, props(1000));
    await expand(page);
    await expect.poll(async () => Math.round((await boxes()).aside.width)).toBe(320);
    ({ aside, preview } = await boxes());
    expect(aside.left).toBeGreaterThanOrEqual(preview.right - 1);
    expect(Math.round(aside.top)).toBe(Math.round(preview.top));

    // On a viewport of 900 px or less it always stacks, whatever room the viewer has.
    await page.setViewportSize({ width: 900, height: 900 });
    await expect.poll(async () => Math.round((await boxes()).aside.width)).toBe(1000);
    ({ aside, preview, area } = await boxes());
    expect(aside.top).toBeGreaterThanOrEqual(preview.bottom - 1);
    expect(aside.height).toBeLessThanOrEqual(Math.round(area.height * 0.38) + 1);
    await context.close();
  });
});
