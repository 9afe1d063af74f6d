// Page sizes at scale 1. An opening knows the first page's and the cited page's at once and lays
// every other page out at the first page's size; the real sizes are read afterwards, a few pages
// at a time with the page thread let go between, and only a size that differs is published.
import type { PdfDocument } from './pdfLibrary';

export interface PageSize {
  width: number;
  height: number;
}

/** How many pages are asked for at once: few enough that a drawing's request is not kept waiting. */
export const SIZE_BATCH = 8;

export async function pageSize(pdf: PdfDocument, pageNumber: number): Promise<PageSize> {
  const { width, height } = (await pdf.getPage(pageNumber)).getViewport({ scale: 1 });
  return { width, height };
}

/** A macrotask later, so input, frames and drawings run between two batches. */
const nextTask = () => new Promise<void>((resolve) => setTimeout(resolve, 0));

/**
 * Reads the size of every page not in `known`, in page order, and calls `publish` with a new
 * list whenever a batch changed any size. Stops when `live` turns false.
 */
export async function readPageSizes(
  pdf: PdfDocument,
  initial: readonly PageSize[],
  known: ReadonlySet<number>,
  live: () => boolean,
  publish: (sizes: readonly PageSize[]) => void,
): Promise<void> {
  let sizes = initial;
  const wanted = Array.from({ length: pdf.numPages }, (_, i) => i + 1).filter((n) => !known.has(n));
  for (let at = 0; at < wanted.length; at += SIZE_BATCH) {
    await nextTask();
    if (!live()) return;
    const batch = wanted.slice(at, at + SIZE_BATCH);
    const read = await Promise.all(batch.map((n) => pageSize(pdf, n)));
    if (!live()) return;
    let next: PageSize[] | null = null;
    batch.forEach((n, i) => {
      const size = read[i]!;
      const old = sizes[n - 1];
      if (old && old.width === size.width && old.height === size.height) return;
      next ??= [...sizes];
      next[n - 1] = size;
    });
    if (next) {
      sizes = next;
      publish(sizes);
    }
  }
}
