// A first opening runs every step of the library for the first time, in the page and in the
// worker, and took twice as long as the next one. Once the library has loaded, a one-line PDF
// of the page's own (in a standard font, as most documents here are) is opened, its text read and
// its page drawn off screen, so the first real document finds that code ready, and the font's
// outlines read.
import { loadPdfLibrary, openPdf } from './pdfLibrary';

const LINE = 'BT /F1 11 Tf 8 20 Td (Claimant fell from the scaffold, 2024.) Tj ET';
const OBJECTS = [
  '<</Type/Catalog/Pages 2 0 R>>',
  '<</Type/Pages/Kids[3 0 R]/Count 1>>',
  '<</Type/Page/Parent 2 0 R/MediaBox[0 0 240 40]/Resources<</Font<</F1 4 0 R>>>>/Contents 5 0 R>>',
  '<</Type/Font/Subtype/Type1/BaseFont/Helvetica/Encoding/WinAnsiEncoding>>',
  `<</Length ${LINE.length}>> stream\n${LINE}\nendstream`,
];

/**
 * The document with its cross-reference table (every character is ASCII, so offsets count
 * characters): without one the library warns and rebuilds it by scanning the whole file.
 */
function buildWarmUpPdf(): string {
  let text = '%PDF-1.4\n';
  const offsets = OBJECTS.map((body, i) => {
    const at = text.length;
    text += `${i + 1} 0 obj ${body} endobj\n`;
    return at;
  });
  const xref = text.length;
  const entries = offsets.map((at) => `${String(at).padStart(10, '0')} 00000 n \n`).join('');
  text += `xref\n0 ${OBJECTS.length + 1}\n0000000000 65535 f \n${entries}`;
  text += `trailer <</Size ${OBJECTS.length + 1}/Root 1 0 R>>\nstartxref\n${xref}\n%%EOF\n`;
  return text;
}

/** The warm-up document's bytes. */
export function warmUpPdf(): Uint8Array {
  return new TextEncoder().encode(buildWarmUpPdf());
}

let warming: Promise<void> | null = null;

async function warm(): Promise<void> {
  const lib = await loadPdfLibrary();
  const task = openPdf(lib, { data: warmUpPdf() });
  try {
    const page = await (await task.promise).getPage(1);
    await page.getTextContent();
    const viewport = page.getViewport({ scale: 1 });
    const canvas = document.createElement('canvas');
    canvas.width = Math.ceil(viewport.width);
    canvas.height = Math.ceil(viewport.height);
    const context = canvas.getContext('2d');
    if (context) await page.render({ canvas, canvasContext: context, viewport }).promise;
    canvas.width = canvas.height = 0;
  } finally {
    await task.destroy();
  }
}

/** Once per page; a failure only means the first document runs the code cold. */
export function warmPdfLibrary(): Promise<void> {
  warming ??= warm().catch(() => undefined);
  return warming;
}
