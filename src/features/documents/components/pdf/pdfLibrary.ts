// The PDF library, loaded once on demand, with the one background worker every viewer shares.
// The worker script and the files it reads at run time are the client's own assets, so they load
// from the page's origin.
import workerUrl from 'pdfjs-dist/build/pdf.worker.min.mjs?url';
import { runtimeUrls } from './runtimeFiles';

export type PdfLibrary = typeof import('pdfjs-dist');
export type PdfDocument = import('pdfjs-dist').PDFDocumentProxy;
export type PdfPage = import('pdfjs-dist').PDFPageProxy;
export type PdfLoadingTask = import('pdfjs-dist').PDFDocumentLoadingTask;
type PdfWorker = import('pdfjs-dist').PDFWorker;

let library: Promise<PdfLibrary> | null = null;
// Handed to every opening explicitly: an opening that creates its own worker destroys it with
// itself, and one made from the library's global port would take the shared port down with it.
let sharedWorker: PdfWorker | null = null;

/** The first caller starts the load; every later one gets the same pending or finished load. */
export function loadPdfLibrary(): Promise<PdfLibrary> {
  library ??= import('pdfjs-dist').then((lib) => {
    // Where workers exist, one module worker serves the whole page; elsewhere the library
    // runs its parser on the page, loading the same script.
    lib.GlobalWorkerOptions.workerSrc = workerUrl;
    if (typeof Worker !== 'undefined' && !sharedWorker)
      sharedWorker = lib.PDFWorker.create({ port: new Worker(workerUrl, { type: 'module' }) });
    return lib;
  });
  // A failed load (a network cut, say) is tried again by the next viewer.
  library.catch(() => {
    library = null;
  });
  return library;
}

/**
 * Starts opening the PDF at an address (or from its bytes) on the shared worker; no script inside the document is
 * ever evaluated. Destroying the returned task ends this opening only. Glyphs are drawn from the
 * fonts' outlines rather than as font faces of the page: WebKit restyles and lays out the whole
 * page for every face added or removed, a tenth of a second and more per document. The worker
 * fetches the character maps, fonts and decoders a document needs itself, sparing the page's
 * thread the round trip; the library would otherwise refuse to for an origin that is not http(s),
 * as the desktop window's is.
 */
export function openPdf(lib: PdfLibrary, source: string | { data: Uint8Array }): PdfLoadingTask {
  return lib.getDocument({
    ...(typeof source === 'string' ? { url: source } : source),
    ...(sharedWorker ? { worker: sharedWorker } : {}),
    isEvalSupported: false,
    enableXfa: false,
    disableFontFace: true,
    useWorkerFetch: true,
    ...runtimeUrls(lib.version, new URL(import.meta.env.BASE_URL, location.href).href),
  });
}
