// The PDF library's run-time files in the real desktop window, embedded in the shell and fetched
// by the library's worker from the shell's own origin: a JPEG 2000 picture, a JBIG2 one,
// Japanese glyphs and a CMYK seal through its colour profile drawn by WebKitGTK; a picture that cannot be decoded said to be missing; and a
// quote in straight punctuation found on a page typeset with curly quotes.
import type { Server } from 'node:http';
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
import { desktopSessionForFile } from './support/desktopSession';
import type { DesktopWindow } from './support/desktopWindow';
import { jpegTwoThousand } from './support/jpeg2000';
import { darkShare, drawnPage, near, pixelsAt, type Rgba } from './support/pdfCanvas';
import { uploadDocument } from './support/uploads';
import { serveViewerHarness } from './support/viewerHarness';

const desktop = desktopSessionForFile();
let window: DesktopWindow;
let harness: { url: string; server: Server };
beforeAll(async () => {
  window = desktop.window;
  harness = await serveViewerHarness();
});
afterAll(() => harness?.server.close());
beforeEach(() => resetBackend());

const show = async (documentId: number) => {
  await window.signInAs('u-attorney', `/cases/${SPECIMEN_CASE_ID}?sidecar=preview&doc=${documentId}`);
  await window.waitFor(drawnPage(1));
};
const inPicture = (x: number, y: number): [number, number] => [
  PICTURE.x + ((x + 0.5) * PICTURE.width) / 64,
  PICTURE.y + PICTURE.height - ((y + 0.5) * PICTURE.height) / 64,
];

test('draws a JPEG 2000 picture, a JBIG2 one and Japanese glyphs from the embedded run-time files', async () => {
  const exhibit = await uploadDocument(
    SPECIMEN_CASE_ID,
    'Exhibit C photograph.pdf',
    jpxPdf(jpegTwoThousand()),
  );
  const fax = await uploadDocument(SPECIMEN_CASE_ID, 'Fax cover site plan.pdf', jbig2Pdf());
  const contract = await uploadDocument(SPECIMEN_CASE_ID, 'Lease agreement (Japanese).pdf', cjkPdf());

  await show(exhibit);
  await expect
    .poll(async () => {
      const [left, right] = await window.evaluate<Rgba[]>(
        pixelsAt(1, [inPicture(16, 32), inPicture(48, 32)]),
      );
      return [near(left!, JPX_COLOURS.left), near(right!, JPX_COLOURS.right)];
    })
    .toEqual([true, true]);

  await show(fax);
  const rows = [2, 10, 40];
  const points = rows.flatMap((y) => [inPicture(jbig2Edge(y) - 4, y), inPicture(jbig2Edge(y) + 2, y)]);
  await expect
    .poll(async () =>
      (await window.evaluate<Rgba[]>(pixelsAt(1, points))).map((colour, i) =>
        near(colour, i % 2 ? [0, 0, 0] : [255, 255, 255], 40),
      ),
    )
    .toEqual(rows.flatMap(() => [true, true]));

  await show(contract);
  const { x, y, size } = CJK_LINE;
  await expect
    .poll(() => window.evaluate<number>(darkShare(1, [x, y - size * 0.2, x + 3 * size, y + size * 0.9])))
    .toBeGreaterThan(0.05);
  // The seal's CMYK red, through the colour profile the worker read from the shell.
  const [seal] = await window.evaluate<Rgba[]>(
    pixelsAt(1, [[SEAL.x + SEAL.size / 2, SEAL.y + SEAL.size / 2]]),
  );
  expect(near(seal!, SEAL_RGB, 8)).toBe(true);
});

test('says so when a picture of a page cannot be decoded', async () => {
  const exhibit = await uploadDocument(
    SPECIMEN_CASE_ID,
    'Exhibit D photograph.pdf',
    jpxPdf(jpegTwoThousand().slice(0, 120)),
  );
  await show(exhibit);
  await window.waitFor(
    `[...document.querySelectorAll('[role="status"]')].some((el) => el.textContent.includes('An image on p.1 could not be shown.'))`,
  );
});

test('finds a quote in straight punctuation on a page typeset with curly quotes', async () => {
  const filing = await uploadDocument(SPECIMEN_CASE_ID, 'Foreman statement.pdf', typesetPdf());
  await window.signInAs('u-attorney', '/cases');
  await window.waitFor(`document.querySelector('[role="row"]') !== null`);
  await window.evaluate(
    `import(${JSON.stringify(harness.url)}).then((m) => { window.viewerHarness = m; return true; })`,
  );
  await window.evaluate(
    `(window.viewerHarness.showViewer(${JSON.stringify({
      documentId: filing,
      evidenceCitation: { document_id: filing, page: 1, quote: QUOTED_LINE },
    })}), true)`,
  );
  const mark = `document.querySelector('[data-page-number="1"] [data-highlight] mark')`;
  await window.waitFor(`${mark} !== null`);
  await expect.poll(() => window.evaluate<string>(`${mark}.textContent`)).toBe(TYPESET_LINE);
  await window.waitFor(`document.body.innerText.includes('PDF highlight found on p.1')`);
});
