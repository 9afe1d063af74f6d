// Opening a PDF: the library, the document at its address, then every page's size at scale 1,
// so the stage has its full height before anything is drawn.
import { useEffect, useState } from 'react';
import { loadPdfLibrary, openPdf, type PdfDocument, type PdfLoadingTask } from './pdfLibrary';
import { PDF_LOAD_FAILED } from './PdfLoadFailure';

export interface PageSize {
  width: number;
  height: number;
}

export interface OpenedPdf {
  pdf: PdfDocument;
  sizes: PageSize[];
}

/** A newer opening (another address or citation) or an unmount discards an older one's results. */
export function usePdfDocument(
  url: string,
  citation: unknown,
): { opened: OpenedPdf | null; error: string | null } {
  const [state, setState] = useState<{
    key: unknown[];
    opened: OpenedPdf | null;
    error: string | null;
  } | null>(null);

  useEffect(() => {
    const key = [url, citation];
    let live = true;
    let task: PdfLoadingTask | null = null;
    (async () => {
      try {
        const lib = await loadPdfLibrary();
        if (!live) return;
        task = openPdf(lib, url);
        const pdf = await task.promise;
        const sizes = await Promise.all(
          Array.from({ length: pdf.numPages }, async (_, i) => {
            const { width, height } = (await pdf.getPage(i + 1)).getViewport({ scale: 1 });
            return { width, height };
          }),
        );
        if (live) setState({ key, opened: { pdf, sizes }, error: null });
      } catch (error) {
        if (live)
          setState({
            key,
            opened: null,
            error: (error instanceof Error && error.message) || PDF_LOAD_FAILED,
          });
      }
    })();
    return () => {
      live = false;
      void task?.destroy();
    };
  }, [url, citation]);

  const current = state && state.key[0] === url && state.key[1] === citation ? state : null;
  return { opened: current?.opened ?? null, error: current?.error ?? null };
}
