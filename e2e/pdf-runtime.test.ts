// Documents that need the PDF library's run-time files, uploaded into a case as users' files are
// and shown in its sidecar: a scanned exhibit whose picture is JPEG 2000, a fax in JBIG2, a
// Japanese contract in a font the PDF does not carry (read through the character maps). Their
// pictures and glyphs are drawn, from files of the client's own origin fetched only then; a picture
// that cannot be decoded is said to be missing. And a quote in straight punctuation is found on a
// page typeset with curly quotes and a dotless i under a diaeresis.
import type { Browser, Page } from 'playwright-core';
import { version } from 'pdfjs-dist/package.json';
import { SPECIMEN_CASE_ID } from '../devbackend/src/seed/specimens';
import {
  CJK_LINE,
  cjkPdf,
  jbig2Edge,
  jbig2Pdf,
  JPX_COLOURS,
  jpxPdf,
  PICTURE,
  SEAL,
  SEAL_RGB,
  QUOTED_LINE,
  TYPESET_LINE,
  typesetPdf,
} from '../src/test/runtimePdfs';
import { resetBackend } from './support/backend';
import { launchBrowser, openPage } from './support/browser';
import { jpegTwoThousand } from './support/jpeg2000';
import { darkShare, drawnPage, near, pixelsAt, type Rgba } from './support/pdfCanvas';
import { CLIENT } from './support/ports';
import { signInAs } from './support/session';
import { uploadDocument } from './support/uploads';
import { loadViewerHarness } from './support/viewerHarness';

const RUNTIME = `${CLIENT}/pdfjs-${version}/`;
let browser: Browser;
beforeAll(async () => {
  browser = await launchBrowser();
});
afterAll(() => browser.close());
beforeEach(() => resetBackend());

/** A page signed in as the attorney, counting what it fetches of the run-time folder. */
async function signedIn() {
  const opened = await openPage(browser, { viewport: { width: 1400, height: 900 }, serviceWorkers: 'block' });
  await signInAs(opened.context, 'u-attorney');
  const runtime: string[] = [];
  // The worker's fetches too, which are the context's.
  opened.context.on('request', (request) => {
    if (request.url().startsWith(RUNTIME)) runtime.push(request.url().slice(RUNTIME.length));
  });
  return { ...opened, runtime };
}

const show = (page: Page, documentId: number) =>
  page.goto(`${CLIENT}/cases/${SPECIMEN_CASE_ID}?sidecar=preview&doc=${documentId}`);
const pixels = (page: Page, points: [number, number][]) => page.evaluate<Rgba[]>(pixelsAt(1, points));
/** A point of the picture, in its own pixels from its top left (64 x 64). */
const inPicture = (x: number, y: number): [number, number] => [
  PICTURE.x + ((x + 0.5) * PICTURE.width) / 64,
  PICTURE.y + PICTURE.height - ((y + 0.5) * PICTURE.height) / 64,
];
const WHITE = [255, 255, 255];
const BLACK = [0, 0, 0];

describe('a document that needs the PDF library’s run-time files', () => {
  it('draws a JPEG 2000 picture, a JBIG2 one and Japanese glyphs, fetching each decoder or map only then', async () => {
    const exhibit = await uploadDocument(
      SPECIMEN_CASE_ID,
      'Exhibit C photograph.pdf',
      jpxPdf(jpegTwoThousand()),
    );
    const fax = await uploadDocument(SPECIMEN_CASE_ID, 'Fax cover site plan.pdf', jbig2Pdf());
    const contract = await uploadDocument(SPECIMEN_CASE_ID, 'Lease agreement (Japanese).pdf', cjkPdf());
    const { page, context, errors, runtime } = await signedIn();

    // The cases page needs none of them.
    await page.goto(`${CLIENT}/cases`);
    await page.locator('[role="row"]').first().waitFor();
    expect(runtime).toEqual([]);

    await show(page, exhibit);
    await page.waitForFunction(drawnPage(1));
    const [left, right] = await pixels(page, [inPicture(16, 32), inPicture(48, 32)]);
    expect([near(left!, JPX_COLOURS.left), near(right!, JPX_COLOURS.right)]).toEqual([true, true]);
    expect(runtime).toContain('wasm/openjpeg.wasm');
    expect(runtime.some((file) => file.startsWith('cmaps/'))).toBe(false);

    await show(page, fax);
    await page.waitForFunction(drawnPage(1));
    // The wedge: white left of its edge, black from it to the right, row by row.
    const rows = [2, 10, 40];
    const samples = await pixels(
      page,
      rows.flatMap((y) => [inPicture(jbig2Edge(y) - 4, y), inPicture(jbig2Edge(y) + 2, y)]),
    );
    expect(samples.map((colour, i) => near(colour, i % 2 ? BLACK : WHITE, 40))).toEqual(
      rows.flatMap(() => [true, true]),
    );
    expect(runtime).toContain('wasm/jbig2.wasm');

    await show(page, contract);
    await page.waitForFunction(drawnPage(1));
    const { x, y, size } = CJK_LINE;
    await expect
      .poll(() => page.evaluate<number>(darkShare(1, [x, y - size * 0.2, x + 3 * size, y + size * 0.9])))
      .toBeGreaterThan(0.05);
    expect(runtime).toContain('cmaps/UniJIS-UCS2-H.bcmap');
    // The seal's CMYK red, through the colour profile and its decoder.
    const [seal] = await pixels(page, [[SEAL.x + SEAL.size / 2, SEAL.y + SEAL.size / 2]]);
    expect(near(seal!, SEAL_RGB, 8)).toBe(true);
    expect(runtime).toEqual(
      expect.arrayContaining(['wasm/qcms_bg.wasm', 'iccs/CGATS001Compat-v2-micro.icc']),
    );
    expect(errors).toEqual([]);
    await context.close();
  });

  it('says so when a picture of a page cannot be decoded, and draws the rest of it', async () => {
    const broken = jpegTwoThousand().slice(0, 120);
    const exhibit = await uploadDocument(SPECIMEN_CASE_ID, 'Exhibit D photograph.pdf', jpxPdf(broken));
    const { page, context } = await signedIn();
    await show(page, exhibit);
    await page.waitForFunction(drawnPage(1));
    await page.getByRole('status').getByText('An image on p.1 could not be shown.').waitFor();
    // The caption under the picture is drawn all the same.
    expect(await page.evaluate<number>(darkShare(1, [72, 396, 300, 412]))).toBeGreaterThan(0.02);
    await context.close();
  });
});

describe('a quote in straight punctuation', () => {
  it('is found on a page typeset with curly quotes and a dotless i under a diaeresis, boxed on its words', async () => {
    const filing = await uploadDocument(SPECIMEN_CASE_ID, 'Foreman statement.pdf', typesetPdf());
    const { page, context } = await signedIn();
    await page.goto(`${CLIENT}/cases`);
    await page.getByRole('banner').waitFor();
    await loadViewerHarness(page);
    await page.evaluate((props) => window.viewerHarness.showViewer(props), {
      documentId: filing,
      evidenceCitation: { document_id: filing, page: 1, quote: QUOTED_LINE },
    });
    await page.getByText('PDF highlight found on p.1').waitFor();
    const mark = page.locator('[data-page-number="1"] [data-highlight] mark');
    await expect.poll(() => mark.evaluate((el) => el.textContent)).toBe(TYPESET_LINE);
    // One box over the line, as wide as the words.
    const boxes = await page
      .locator('[data-highlight] div')
      .evaluateAll((els) => els.map((el) => el.getBoundingClientRect().width));
    expect(boxes).toHaveLength(1);
    expect(boxes[0]).toBeGreaterThan(200);
    await context.close();
  });
});
