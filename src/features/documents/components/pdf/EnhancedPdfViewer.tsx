// The PDF preview: every page laid out at once, only the pages near the visible area drawn, and
// the cited passage found in the text layer and boxed in yellow. The cited page is drawn first;
// a new citation in the same document moves there without opening the document again.
import { useCallback, useLayoutEffect, useRef, useState } from 'react';
import type { DocumentAccess } from '../../access';
import { citationPage, type EvidenceCitation } from '../../evidence';
import type { HighlightStatus } from '../../highlightStatus';
import { citedStartPage } from './layout';
import { PdfLoadFailure } from './PdfLoadFailure';
import { PdfPageView } from './PdfPageView';
import { PdfToolbar } from './PdfToolbar';
import { useCurrentPage } from './useCurrentPage';
import { useHighlightSearch } from './useHighlightSearch';
import { usePageScroll } from './usePageScroll';
import { usePdfDocument, type OpenedPdf } from './usePdfDocument';
import { usePdfScale } from './usePdfScale';
import { useUndecodedImages } from './undecodedImages';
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
  const startPage = citedStartPage(citation);
  // The opening whose first shown page has been drawn (or failed to be, or was scrolled away).
  const [leadDone, setLeadDone] = useState<OpenedPdf | null>(null);
  const { opened, sizes, error } = usePdfDocument(url, startPage, leadDone);
  const stage = useRef<HTMLDivElement>(null);
  const pages = useRef<HTMLDivElement>(null);
  const count = opened?.pdf.numPages ?? null;
  const zoom = usePdfScale(stage, opened);
  const { current, onScroll } = useCurrentPage(stage, pages, count ?? 0, startPage);
  const { scrollToPage, scrollToMatch, remember, keepPlace, readerMoved } = usePageScroll(stage, pages);
  const fitted = zoom.fittedFor !== null;
  // Searched in the fitted opening only: found sooner, the passage was reported found in a frame
  // that laid out no page to show it in.
  const search = useHighlightSearch(
    fitted ? (opened?.pdf ?? null) : null,
    documentId,
    citation,
    startPage,
    onHighlightStatusChange,
  );
  const match = search?.match ?? null;
  const undecoded = useUndecodedImages(opened);

  // Once the first fit has laid the pages out, and again for every new citation: straight to the
  // cited page. Pages are watched for drawing only from then on, so the cited page draws first.
  const placedFor = useRef<{ opened: OpenedPdf | null; citation: unknown }>({ opened: null, citation: null });
  const [placed, setPlaced] = useState<OpenedPdf | null>(null);
  useLayoutEffect(() => {
    const last = placedFor.current;
    if (!fitted || !opened || (last.opened === opened && last.citation === citation)) return;
    const moved = last.opened === opened;
    placedFor.current = { opened, citation };
    if (startPage > 1 || moved) scrollToPage(Math.min(startPage, count ?? 1), false);
    setPlaced(opened);
  }, [fitted, opened, citation, startPage, count, scrollToPage]);
  const placedAt = Math.min(startPage, count ?? 1);
  const near = useVisiblePages(stage, pages, placed === opened ? placed : null, placedAt);
  // An opening draws the page it was placed at alone; its neighbours (and the reading of the
  // other pages' sizes) wait until the frame that shows it (or until the page has left the
  // visible set), so they do not share its frames. Nothing is drawn before the first fit, so the
  // first page is not drawn twice.
  const onSettled = useCallback(
    (page: number) => {
      if (opened && page === placedAt) requestAnimationFrame(() => setTimeout(() => setLeadDone(opened)));
    },
    [opened, placedAt],
  );
  // A page scrolled away before it was drawn leads no more (settled in this render, before commit).
  if (opened && placed === opened && leadDone !== opened && !near.has(placedAt)) setLeadDone(opened);
  const waiting = leadDone !== opened && near.has(placedAt);
  const drawable = (page: number) => fitted && near.has(page) && (!waiting || page === placedAt);

  // Pages whose real size arrived, or a new scale, change heights: the reader stays where they were.
  useLayoutEffect(() => keepPlace(), [sizes, zoom.scale, keepPlace]);

  // A found passage is brought into view once the pages stand at their fitted size, before the
  // frame that shows it, and kept there while heights settle.
  useLayoutEffect(() => {
    if (fitted && match) scrollToMatch(match.pageNumber);
  }, [fitted, match, scrollToMatch]);

  if (error)
    return <PdfLoadFailure data={data} onHighlightStatusChange={onHighlightStatusChange} message={error} />;

  const cited = citationPage(citation);
  const located = search?.statusText || (cited !== null ? `Cited location: p.${cited}` : '');
  const statusText = [located, undecoded.text].filter(Boolean).join(' · ');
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
        onScroll={() => {
          onScroll();
          remember();
        }}
        onWheel={readerMoved}
        onPointerDown={readerMoved}
        onKeyDown={readerMoved}
        onTouchStart={readerMoved}
        tabIndex={0}
        role="region"
        aria-label="PDF pages"
        // The reader's place is kept by hand (usePageScroll), alike in every engine.
        className="relative min-h-0 flex-1 overflow-auto bg-bg-muted [overflow-anchor:none] focus-visible:-outline-offset-2"
      >
        {!fitted && (
          <p role="status" className="p-6 text-ui text-kes-muted">
            Opening PDF…
          </p>
        )}
        {/* Laid out once, at the fitted scale: a long document's boxes at scale 1, a frame before
            the fit, cost the window a layout and a paint of them for nothing. */}
        <div ref={pages} className="flex w-max min-w-full flex-col items-center gap-4 p-4">
          {opened &&
            fitted &&
            sizes.map((size, index) => (
              <PdfPageView
                key={index}
                pdf={opened.pdf}
                pageNumber={index + 1}
                size={size}
                scale={zoom.scale}
                near={drawable(index + 1)}
                highlight={match?.pageNumber === index + 1 ? match : null}
                onSettled={onSettled}
                onUndecoded={undecoded.report}
              />
            ))}
        </div>
      </div>
    </div>
  );
}
