// The PDF library, loaded once on demand, with the one background worker every viewer shares.
// The worker script is one of the client's own assets, so it loads from the page's origin.
import workerUrl from 'pdfjs-dist/build/pdf.worker.min.mjs?url';

export type PdfLibrary = typeof import('pdfjs-dist');
export type PdfDocument = import('pdfjs-dist').PDFDocumentProxy;
export type PdfPage = import('pdfjs-dist').PDFPageProxy;
export type PdfLoadingTask = import('pdfjs-dist').PDFDocumentLoadingTask;

let library: Promise<PdfLibrary> | null = null;

/** The first caller starts the load; every later one gets the same pending or finished load. */
export function loadPdfLibrary(): Promise<PdfLibrary> {
  library ??= import('pdfjs-dist').then((lib) => {
    // Where workers exist, one module worker serves the whole page; elsewhere the library
    // runs its parser on the page, loading the same script.
    lib.GlobalWorkerOptions.workerSrc = workerUrl;
    if (typeof Worker !== 'undefined' && !lib.GlobalWorkerOptions.workerPort)
      lib.GlobalWorkerOptions.workerPort = new Worker(workerUrl, { type: 'module' });
    return lib;
  });
  // A failed load (a network cut, say) is tried again by the next viewer.
  library.catch(() => {
    library = null;
  });
  return library;
}

/** Starts opening the PDF at an address; no script inside the document is ever evaluated. */
export function openPdf(lib: PdfLibrary, url: string): PdfLoadingTask {
  return lib.getDocument({ url, isEvalSupported: false, enableXfa: false });
}
