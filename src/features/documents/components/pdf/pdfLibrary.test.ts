// @vitest-environment node
// The real PDF library on a worker of the page's kind: a port the library talks to, served here by
// the library's own worker code on the other end of a message channel. Node takes the library's
// build for older engines; its interface is the same.
import { PDFDocument, StandardFonts } from 'pdf-lib';
import { version } from 'pdfjs-dist/package.json';
import { cjkPdf, jbig2Edge, jbig2Pdf, JBIG2_SIZE, jpxPdf } from '../../../../test/runtimePdfs';
import { undecodedImages } from './undecodedImages';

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
// standard font the PDF names without carrying it. The client's origin answers for its run-time
// folder with the package's files, as the build lays them out.
// (The client's types know no Node: the file system is reached untyped, in this test alone.)
const readPackageFile = async (path: string): Promise<Uint8Array> => {
  const fs = (await import('node:fs/promises' as string)) as { readFile(file: string): Promise<Uint8Array> };
  return fs.readFile(`node_modules/pdfjs-dist/${path}`);
};
const url = 'http://documents.test/three-pages.pdf';
const ORIGIN = 'http://client.test';
const RUNTIME = `${ORIGIN}/pdfjs-${version}/`;
const fetched: string[] = [];
beforeAll(async () => {
  const pdf = await PDFDocument.create();
  const helvetica = await pdf.embedFont(StandardFonts.Helvetica);
  for (let i = 0; i < 3; i++) pdf.addPage([612, 792]);
  pdf.getPage(0).drawText('Claimant fell from the scaffold.', { x: 72, y: 700, size: 11, font: helvetica });
  const bytes = await pdf.save();
  vi.stubGlobal('location', new URL(`${ORIGIN}/cases/12`));
  vi.stubGlobal('fetch', async (address: string) => {
    fetched.push(address);
    if (address === url)
      return new Response(bytes.slice(), { headers: { 'content-type': 'application/pdf' } });
    if (!address.startsWith(RUNTIME)) return new Response(null, { status: 404 });
    return readPackageFile(address.slice(RUNTIME.length)).then(
      (bytes) => new Response(bytes.slice()),
      () => new Response(null, { status: 404 }),
    );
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
    expect(fetched.filter((address) => address.includes('LiberationSans-Regular'))).toEqual([
      `${RUNTIME}standard_fonts/LiberationSans-Regular.ttf`,
    ]);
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

/** The first page of a document, with its pictures once the library has answered for each. */
async function firstPage(bytes: Uint8Array) {
  const { loadPdfLibrary, openPdf } = await import('./pdfLibrary');
  const lib = await loadPdfLibrary();
  const task = openPdf(lib, { data: bytes });
  const page = await (await task.promise).getPage(1);
  const { fnArray, argsArray } = await page.getOperatorList();
  // Pictures are answered apart from the operators, as drawing waits for them.
  const ids = fnArray.flatMap((fn, i) =>
    fn === lib.OPS.paintImageXObject ? [argsArray[i][0] as string] : [],
  );
  const images = await Promise.all(
    ids.map(
      (id) => new Promise<ImageData | null>((done) => page.objs.get(id, done as (data: unknown) => void)),
    ),
  );
  return { task, page, images };
}

describe('pictures a PDF carries in the formats the library decodes with its WebAssembly', () => {
  it('JBIG2: decoded by the decoder of the client’s run-time folder', async () => {
    // The library says so when it falls back to its slower script decoder.
    const said = vi.spyOn(console, 'log');
    const { task, page, images } = await firstPage(jbig2Pdf());
    expect(images.map((image) => image && [image.width, image.height])).toEqual([[64, 64]]);
    expect(fetched).toContain(`${RUNTIME}wasm/jbig2.wasm`);
    expect(said.mock.calls.flat().join('\n')).not.toMatch(/JBIG2|JBig2/);
    expect(undecodedImages(page)).toBe(0);
    said.mockRestore();
    await task.destroy();
  });

  it('JBIG2: the bits coded stand where they were put', async () => {
    const { task, images } = await firstPage(jbig2Pdf());
    const [image] = images as [ImageData];
    // Packed one bit a pixel, a set bit white once the library has applied the decode array.
    const rowBytes = Math.ceil(JBIG2_SIZE / 8);
    expect(image.data.length).toBe(rowBytes * JBIG2_SIZE);
    const black = (x: number, y: number) =>
      ((image.data[y * rowBytes + (x >> 3)]! >> (7 - (x & 7))) & 1) === 0;
    for (const y of [0, 5, 40])
      expect([black(jbig2Edge(y) - 1, y), black(jbig2Edge(y), y), black(JBIG2_SIZE - 1, y)]).toEqual([
        false,
        true,
        true,
      ]);
    await task.destroy();
  });

  it('a picture that cannot be decoded is left out and counted', async () => {
    const notJpx = new TextEncoder().encode('\0\0\0\x0cjP  \r\n\x87\n not a picture');
    const { task, page, images } = await firstPage(jpxPdf(notJpx));
    expect(images).toEqual([null]);
    expect(undecodedImages(page)).toBe(1);
    await task.destroy();
  });
});

describe('text in a font the PDF names without carrying it', () => {
  it('is read through the character maps of the client’s run-time folder', async () => {
    const { task, page } = await firstPage(cjkPdf());
    const text = await page.getTextContent();
    expect(text.items.map((item) => ('str' in item ? item.str : '')).join('')).toContain('契約書');
    expect(fetched).toContain(`${RUNTIME}cmaps/UniJIS-UCS2-H.bcmap`);
    await task.destroy();
  });
});
