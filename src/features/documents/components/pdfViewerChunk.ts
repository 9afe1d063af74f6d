// The PDF renderer is loaded only when a PDF is to be shown. It starts loading as soon as the
// address call names one, so the library and its worker start while the bytes still download.
type PdfChunk = typeof import('./pdf/entry');

let chunk: Promise<PdfChunk> | null = null;
let loaded: PdfChunk | null = null;

export function loadPdfViewer(): Promise<PdfChunk> {
  if (!chunk) {
    const loading = import('./pdf/entry');
    chunk = loading;
    loading.then((module) => (loaded = module));
    // A failed load (a network cut, say) is tried again by the next viewer.
    loading.catch(() => {
      if (chunk === loading) chunk = null;
    });
  }
  return chunk;
}

/** The renderer once it has loaded, so a view can show it without suspending. */
export function loadedPdfViewer(): PdfChunk | null {
  return loaded;
}

/** The renderer, the library and its worker, with a first document run through them. */
export function preloadPdfViewer(): void {
  loadPdfViewer()
    .then((pdf) => pdf.warmPdfLibrary())
    .catch(() => undefined);
}
