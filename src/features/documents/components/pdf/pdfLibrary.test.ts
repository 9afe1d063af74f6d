// @vitest-environment node
// The real PDF library on a worker of the page's kind: a port the library talks to, served here by
// the library's own worker code on the other end of a message channel. Node takes the library's
// build for older engines; its interface is the same.
import { PDFDocument, StandardFonts } from 'pdf-lib';
import liberationSans from 'pdfjs-dist/standard_fonts/LiberationSans-Regular.ttf?inline';

const created = vi.hoisted(() => ({ workers: 0 }));
vi.mock('pdfjs-dist', () => import('pdfjs-dist/legacy/build/pdf.mjs'));
// The library ships no types for its worker code.
const WORKER_CODE = 'pdfjs-dist/legacy/build/pdf.worker.mjs';
interface WorkerModule {
  WorkerMessageHandler: { initializeFromPort(port: MessagePort): void };
}

beforeAll(async () => {
  const { WorkerMessageHandler } = (await import(WORKER_CODE)) as WorkerModule;
  // What `new Worker(script)` gives the page: one end of a channel whose other end parses PDFs.
  class ChannelWorker extends EventTarget {
    private port: MessagePort;
    constructor() {
      super();
      created.workers += 1;
      const { port1, port2 } = new MessageChannel();
      port1.addEventListener('message', (event) =>
        this.dispatchEvent(new MessageEvent('message', { data: event.data })),
      );
      port1.start();
      port2.start();
      WorkerMessageHandler.initializeFromPort(port2);
      this.port = port1;
    }
    postMessage(data: unknown, transfer: Transferable[] = []) {
      this.port.postMessage(data, transfer);
    }
    terminate() {
      this.port.close();
    }
  }
  vi.stubGlobal('Worker', ChannelWorker);
});
afterAll(() => vi.unstubAllGlobals());

// The document's address answers with a small PDF of three pages, the first with a line in a
// standard font the PDF names without carrying it; the font's asset answers with its file.
const url = 'http://documents.test/three-pages.pdf';
const fetched: string[] = [];
beforeAll(async () => {
  const pdf = await PDFDocument.create();
  const helvetica = await pdf.embedFont(StandardFonts.Helvetica);
  for (let i = 0; i < 3; i++) pdf.addPage([612, 792]);
  pdf.getPage(0).drawText('Claimant fell from the scaffold.', { x: 72, y: 700, size: 11, font: helvetica });
  const bytes = await pdf.save();
  const font = await (await fetch(liberationSans)).arrayBuffer();
  vi.stubGlobal('fetch', async (address: string) => {
    fetched.push(address);
    if (address === url)
      return new Response(bytes.slice(), { headers: { 'content-type': 'application/pdf' } });
    return address.includes('LiberationSans-Regular')
      ? new Response(font.slice(0))
      : new Response(null, { status: 404 });
  });
});

describe('the shared PDF worker', () => {
  it('serves an opening made while the last one is still being torn down, and every later one', async () => {
    const { loadPdfLibrary, openPdf } = await import('./pdfLibrary');
    const lib = await loadPdfLibrary();
    const first = openPdf(lib, url);
    expect((await first.promise).numPages).toBe(3);
    // A viewer closing its document does not wait for the end before the next one opens.
    const closing = first.destroy();
    const second = openPdf(lib, url);
    expect((await second.promise).numPages).toBe(3);
    await closing;
    await second.destroy();
    const third = openPdf(await loadPdfLibrary(), url);
    expect((await third.promise).numPages).toBe(3);
    await third.destroy();
    expect(created.workers).toBe(1);
  });
});

describe('glyphs of a standard font the PDF does not carry', () => {
  it('are drawn from the outlines among the client’s assets, not from a font face', async () => {
    const { loadPdfLibrary, openPdf } = await import('./pdfLibrary');
    const lib = await loadPdfLibrary();
    const task = openPdf(lib, url);
    const page = await (await task.promise).getPage(1);
    const { fnArray, argsArray } = await page.getOperatorList();
    const [fontName] = argsArray[fnArray.indexOf(lib.OPS.setFont)] as [string];
    const font = page.commonObjs.get(fontName) as { missingFile: boolean; disableFontFace: boolean };
    expect(font).toMatchObject({ missingFile: false, disableFontFace: true });
    expect(fetched.filter((address) => address.includes('LiberationSans-Regular'))).toHaveLength(1);
    await task.destroy();
  });
});

describe('the warm-up document', () => {
  it('is a PDF the library reads: its line of text in the standard font, drawn from outlines', async () => {
    const { loadPdfLibrary, openPdf } = await import('./pdfLibrary');
    const { warmUpPdf } = await import('./warmUp');
    const lib = await loadPdfLibrary();
    // The library says so when it has to rebuild a broken cross-reference table.
    const warnings = vi.spyOn(console, 'warn');
    const task = openPdf(lib, { data: warmUpPdf() });
    const page = await (await task.promise).getPage(1);
    const text = await page.getTextContent();
    expect(text.items.map((item) => ('str' in item ? item.str : '')).join('')).toBe(
      'Claimant fell from the scaffold, 2024.',
    );
    const { fnArray, argsArray } = await page.getOperatorList();
    const [fontName] = argsArray[fnArray.indexOf(lib.OPS.setFont)] as [string];
    expect(page.commonObjs.get(fontName)).toMatchObject({ missingFile: false });
    expect(warnings.mock.calls.flat().join('\n')).not.toMatch(/Warning/);
    warnings.mockRestore();
    await task.destroy();
  });
});
