// The search for the cited passage: pages one after another, the cited page first; the first
// page that holds it wins. Every step checks that its search is still the current one. A
// citation with only a character range is read from the document's text query, which the
// receipt beside the PDF has usually asked already.
import { useQueryClient } from '@tanstack/react-query';
import { useEffect, useLayoutEffect, useRef, useState } from 'react';
import { createViewerHttpClient, documentTextQuery } from '../../api';
import { citationPage, citationPassage, sourceLocatorOf, type EvidenceCitation } from '../../evidence';
import type { HighlightStatus } from '../../highlightStatus';
import { findCitationOnPage, highlightSearchText, locatorRange, type HighlightMatch } from './highlight';
import { searchOrder } from './layout';
import type { PdfDocument } from './pdfLibrary';

export interface HighlightSearch {
  match: HighlightMatch | null;
  statusText: string;
}

async function findOnPages(
  pdf: PdfDocument,
  text: string,
  order: readonly number[],
  live: () => boolean,
): Promise<HighlightMatch | null> {
  for (const pageNumber of order) {
    if (!live()) return null;
    const page = await pdf.getPage(pageNumber);
    const content = await page.getTextContent();
    const viewport = page.getViewport({ scale: 1 });
    const found = findCitationOnPage(
      content.items.flatMap((item) => ('str' in item ? [item] : [])),
      viewport.transform,
      text,
      viewport.scale,
    );
    if (found) return { ...found, pageNumber };
  }
  return null;
}

export function useHighlightSearch(
  pdf: PdfDocument | null,
  documentId: number,
  citation: EvidenceCitation | null,
  startPage: number,
  onStatus: (status: HighlightStatus) => void,
): HighlightSearch | null {
  const [client] = useState(createViewerHttpClient);
  const queryClient = useQueryClient();
  const [held, setHeld] = useState<{ pdf: PdfDocument; citation: unknown; search: HighlightSearch } | null>(
    null,
  );
  const report = useRef(onStatus);
  useLayoutEffect(() => {
    report.current = onStatus;
  });

  useEffect(() => {
    if (!pdf || !citation) return;
    let live = true;
    const isLive = () => live;
    const settle = (search: HighlightSearch, status: HighlightStatus) => {
      if (!live) return;
      setHeld({ pdf, citation, search });
      report.current(status);
    };
    settle(
      { match: null, statusText: 'Finding citation on PDF page...' },
      { status: 'searching', label: 'searching' },
    );

    const fetchText = () => queryClient.fetchQuery(documentTextQuery(client, documentId, 'pdf_highlight'));

    (async () => {
      try {
        const locator = sourceLocatorOf(citation);
        const search = await highlightSearchText(
          citationPassage(citation),
          locatorRange(locator?.char_start, locator?.char_end),
          fetchText,
        );
        const found = search.text
          ? await findOnPages(pdf, search.text, searchOrder(startPage, pdf.numPages), isLive)
          : null;
        if (found) {
          settle(
            { match: found, statusText: `PDF highlight found on p.${found.pageNumber}` },
            { status: 'found', label: `found on p.${found.pageNumber}` },
          );
          return;
        }
        if (!live) return;
        const page = citationPage(citation);
        const where = page !== null ? `p.${page}` : 'the cited location';
        const reason = search.issue ? `Highlight skipped: ${search.issue}.` : 'PDF text layer did not align.';
        settle(
          { match: null, statusText: `Citation receipt available at ${where}; ${reason}` },
          search.issue
            ? { status: 'skipped', label: 'skipped' }
            : { status: 'not_aligned', label: 'not aligned' },
        );
      } catch (error) {
        const message = (error instanceof Error && error.message) || 'PDF highlight search failed.';
        settle({ match: null, statusText: message }, { status: 'failed', label: 'search failed' });
      }
    })();
    return () => {
      live = false;
    };
  }, [client, queryClient, pdf, citation, documentId, startPage]);

  return held && held.pdf === pdf && held.citation === citation ? held.search : null;
}
