// The PDF preview: every page laid out at once, only the pages near the visible area drawn, and
// the cited passage found in the text layer and boxed in yellow.
import { useEffect, useLayoutEffect, useRef } from 'react';
import type { DocumentAccess } from '../../access';
import { citationPage, type EvidenceCitation } from '../../evidence';
import type { HighlightStatus } from '../../highlightStatus';
import { citedStartPage } from './layout';
import { PdfLoadFailure } from './PdfLoadFailure';
import { PdfPageView } from './PdfPageView';
import { PdfToolbar } from './PdfToolbar';
import { useCurrentPage } from './useCurrentPage';
import { useHighlightSearch } from './useHighlightSearch';
import { usePdfDocument } from './usePdfDocument';
import { usePdfScale } from './usePdfScale';
import { useVisiblePages } from './useVisiblePages';

export interface EnhancedPdfViewerProps {
  data: DocumentAccess;
  documentId: number;
  citation: EvidenceCitation | null;
  onHighlightStatusChange: (status: HighlightStatus) => void;
}

export default function EnhancedPdfViewer({
  data,
  documentId,
  citation,
  onHighlightStatusChange,
}: EnhancedPdfViewerProps) {
  const url = data.url ?? '';
  const { opened, error } = usePdfDocument(url, citation);
  const stage = useRef<HTMLDivElement>(null);
  const pages = useRef<HTMLDivElement>(null);
  const startPage = citedStartPage(citation);
  const count = opened?.pdf.numPages ?? null;
  const zoom = usePdfScale(stage, opened);
  const near = useVisiblePages(stage, pages, opened);
  const { current, onScroll, scrollToPage } = useCurrentPage(stage, pages, count ?? 0, startPage);
  const search = useHighlightSearch(
    opened?.pdf ?? null,
    documentId,
    citation,
    startPage,
    onHighlightStatusChange,
  );
  const match = search?.match ?? null;
  const fitted = zoom.fittedFor !== null;

  // Once per opening, after the first fit has laid the pages out: straight to the start page.
  const placedFor = useRef<unknown>(null);
  useLayoutEffect(() => {
    if (!fitted || placedFor.current === opened) return;
    placedFor.current = opened;
    if (startPage > 1) scrollToPage(Math.min(startPage, count ?? 1), false);
  }, [fitted, opened, startPage, count, scrollToPage]);

  // A found passage is scrolled to once the pages stand at their fitted size.
  useEffect(() => {
    if (fitted && match) scrollToPage(match.pageNumber);
  }, [fitted, match, scrollToPage]);

  if (error)
    return <PdfLoadFailure data={data} onHighlightStatusChange={onHighlightStatusChange} message={error} />;

  const cited = citationPage(citation);
  const statusText = search?.statusText || (cited !== null ? `Cited location: p.${cited}` : '');
  return (
    <div className="flex h-full min-h-0 flex-col">
      <PdfToolbar
        url={url}
        filename={data.filename}
        current={current}
        count={count}
        citedPage={cited}
        fit={zoom.fit}
        statusText={statusText}
        emphasised={match !== null}
        onPage={(page) => scrollToPage(page)}
        onZoomOut={zoom.zoomOut}
        onZoomIn={zoom.zoomIn}
        onFit={zoom.fitToWidth}
      />
      <div
        ref={stage}
        onScroll={onScroll}
        tabIndex={0}
        role="region"
        aria-label="PDF pages"
        className="relative min-h-0 flex-1 overflow-auto bg-bg-muted focus-visible:-outline-offset-2"
      >
        {!opened && (
          <p role="status" className="p-6 text-ui text-kes-muted">
            Opening PDF…
          </p>
        )}
        <div ref={pages} className="flex w-max min-w-full flex-col items-center gap-4 p-4">
          {opened?.sizes.map((size, index) => (
            <PdfPageView
              key={index}
              pdf={opened.pdf}
              pageNumber={index + 1}
              size={size}
              scale={zoom.scale}
              // Nothing is drawn before the first fit, so the first page is not drawn twice.
              near={fitted && near.has(index + 1)}
              highlight={match?.pageNumber === index + 1 ? match : null}
            />
          ))}
        </div>
      </div>
    </div>
  );
}
