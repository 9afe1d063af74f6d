// Opening a PDF: the library, the document at its address, the first and the cited page's sizes,
// and then the document is shown with every other page at the first page's size until its own
// is read, which starts once the page the opening shows first has been drawn: read at once, a
// long document's hundreds of answers from the worker shared the page thread with that drawing.
// The opening belongs to the address alone: a new citation in the same document keeps it.
import { useEffect, useLayoutEffect, useRef, useState } from 'react';
import { pageSize, readPageSizes, type PageSize } from './pageSizes';
import { loadPdfLibrary, openPdf, type PdfDocument, type PdfLoadingTask } from './pdfLibrary';
import { PDF_LOAD_FAILED } from './PdfLoadFailure';

export type { PageSize } from './pageSizes';

/** One opening of a document; the same object for as long as its address stays. */
export interface OpenedPdf {
  pdf: PdfDocument;
  /** The first page's size at scale 1, which the fit follows. */
  first: PageSize;
  /** The pages whose own sizes the opening read (the first and the cited page). */
  known: ReadonlySet<number>;
}

export interface PdfDocumentState {
  opened: OpenedPdf | null;
  /** Every page's size as far as known, the first page's standing in for those not read yet. */
  sizes: readonly PageSize[];
  error: string | null;
}

const CLOSED: PdfDocumentState = Object.freeze({ opened: null, sizes: [], error: null });

/**
 * A newer address or an unmount discards an older opening and ends it; the worker stays. The
 * other pages' sizes are read once `drawnFirst` names the opening shown.
 */
export function usePdfDocument(
  url: string,
  startPage: number,
  drawnFirst: OpenedPdf | null,
): PdfDocumentState {
  const [state, setState] = useState<{ url: string; value: PdfDocumentState } | null>(null);
  // Read when an opening starts; later citations move within the opened document instead.
  const start = useRef(startPage);
  useLayoutEffect(() => {
    start.current = startPage;
  });

  useEffect(() => {
    let live = true;
    let task: PdfLoadingTask | null = null;
    const show = (value: PdfDocumentState) => {
      if (live) setState({ url, value });
    };
    (async () => {
      try {
        const lib = await loadPdfLibrary();
        if (!live) return;
        task = openPdf(lib, url);
        const pdf = await task.promise;
        if (!live) return;
        const cited = Math.min(Math.max(1, start.current), pdf.numPages);
        const [first, citedSize] = await Promise.all([
          pageSize(pdf, 1),
          cited > 1 ? pageSize(pdf, cited) : null,
        ]);
        const sizes = Array.from({ length: pdf.numPages }, () => first);
        if (citedSize) sizes[cited - 1] = citedSize;
        show({ opened: { pdf, first, known: new Set([1, cited]) }, sizes, error: null });
      } catch (error) {
        show({
          opened: null,
          sizes: [],
          error: (error instanceof Error && error.message) || PDF_LOAD_FAILED,
        });
      }
    })();
    return () => {
      live = false;
      task?.destroy().catch(() => undefined);
    };
  }, [url]);

  const current = state?.url === url ? state.value : CLOSED;
  const { opened } = current;
  const shown = useRef(current.sizes);
  useLayoutEffect(() => {
    shown.current = current.sizes;
  });
  const readRest = opened !== null && drawnFirst === opened;
  useEffect(() => {
    if (!readRest || !opened) return;
    let live = true;
    // A page whose size cannot be read keeps the first page's: its box is only approximate.
    readPageSizes(
      opened.pdf,
      shown.current,
      opened.known,
      () => live,
      (next) => {
        if (live) setState({ url, value: { opened, sizes: next, error: null } });
      },
    ).catch(() => undefined);
    return () => {
      live = false;
    };
  }, [readRest, opened, url]);

  return current;
}
