// Pictures the PDF library could not decode (a damaged stream, a decoder that failed to load):
// the library leaves them out and draws the rest of the page, so the viewer says which pages
// are not whole rather than let them pass for complete.
import { useCallback, useState } from 'react';
import type { PdfPage } from './pdfLibrary';

/**
 * How many pictures of a drawn page stand undecoded: the library answers each picture of the page
 * with its pixels, or with nothing when decoding failed. (A picture shared by several pages is
 * decoded once, so it is counted on the first page that failed to show it.)
 */
export function undecodedImages(page: Pick<PdfPage, 'objs'>): number {
  let count = 0;
  for (const [, data] of page.objs) if (data === null) count += 1;
  return count;
}

/** "An image on p.3 could not be shown."; empty when every picture was drawn. */
export function undecodedImagesText(byPage: ReadonlyMap<number, number>): string {
  const pages = [...byPage.keys()].sort((a, b) => a - b);
  if (!pages.length) return '';
  const count = [...byPage.values()].reduce((sum, n) => sum + n, 0);
  const what = count === 1 ? 'An image' : `${count} images`;
  return `${what} on ${pages.map((page) => `p.${page}`).join(', ')} could not be shown.`;
}

/** The undecoded pictures of one opened document, page by page, and the notice they give. */
export function useUndecodedImages<T>(opened: T) {
  const [state, setState] = useState<{ of: T; byPage: ReadonlyMap<number, number> }>({
    of: opened,
    byPage: new Map(),
  });
  const report = useCallback(
    (page: number, count: number) =>
      setState((last) => {
        const byPage = new Map(last.of === opened ? last.byPage : undefined);
        if (last.of === opened && (byPage.get(page) ?? 0) === count) return last;
        if (count) byPage.set(page, count);
        else byPage.delete(page);
        return { of: opened, byPage };
      }),
    [opened],
  );
  return { report, text: undecodedImagesText(state.of === opened ? state.byPage : new Map()) };
}
