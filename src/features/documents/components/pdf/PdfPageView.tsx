import { memo, useEffect, useLayoutEffect, useRef } from 'react';
import type { PageMatch } from './highlight';
import type { PdfDocument, PdfPage } from './pdfLibrary';
import { undecodedImages } from './undecodedImages';
import type { PageSize } from './usePdfDocument';

interface PageCanvasProps {
  pdf: PdfDocument;
  pageNumber: number;
  scale: number;
  /** The drawing finished or failed (not when it was cancelled). */
  onSettled?: (pageNumber: number) => void;
  /** A drawing finished with this many pictures left out, undecodable. */
  onUndecoded?: (pageNumber: number, count: number) => void;
}

/** One drawn page. Leaving the visible set unmounts it, which cancels its drawing and frees the canvas. */
function PageCanvas({ pdf, pageNumber, scale, onSettled, onUndecoded }: PageCanvasProps) {
  const canvas = useRef<HTMLCanvasElement>(null);
  const page = useRef<PdfPage | null>(null);
  const settled = useRef(onSettled);
  const undecoded = useRef(onUndecoded);
  useLayoutEffect(() => {
    settled.current = onSettled;
    undecoded.current = onUndecoded;
  });

  useEffect(() => {
    let live = true;
    let task: ReturnType<PdfPage['render']> | null = null;
    pdf
      .getPage(pageNumber)
      .then((loaded) => {
        const el = canvas.current;
        const context = el?.getContext('2d');
        if (!live || !el || !context) return;
        page.current = loaded;
        const viewport = loaded.getViewport({ scale });
        const ratio = window.devicePixelRatio || 1;
        el.width = Math.floor(viewport.width * ratio);
        el.height = Math.floor(viewport.height * ratio);
        el.style.width = `${viewport.width}px`;
        el.style.height = `${viewport.height}px`;
        delete el.dataset.drawn;
        task = loaded.render({
          canvas: el,
          canvasContext: context,
          viewport,
          transform: ratio === 1 ? undefined : [ratio, 0, 0, ratio, 0, 0],
        });
        return task.promise.then(() => {
          if (!live) return;
          el.dataset.drawn = 'true';
          undecoded.current?.(pageNumber, undecodedImages(loaded));
        });
      })
      // A cancelled drawing is no error (and comes only once the canvas is gone); a failed one
      // leaves the page number showing.
      .catch(() => undefined)
      .then(() => {
        if (live) settled.current?.(pageNumber);
      });
    return () => {
      live = false;
      task?.cancel();
    };
  }, [pdf, pageNumber, scale]);

  useEffect(
    () => () => {
      // Giving the canvas no pixels releases its memory now rather than at the next collection.
      const el = canvas.current;
      if (el) el.width = el.height = 0;
      page.current?.cleanup();
    },
    [],
  );

  return <canvas ref={canvas} aria-hidden="true" className="absolute inset-0" />;
}

function Highlight({ match, scale }: { match: PageMatch; scale: number }) {
  return (
    <div className="pointer-events-none absolute inset-0" data-highlight="">
      {match.boxes.map((box, i) => (
        <div
          key={i}
          aria-hidden="true"
          className="absolute rounded-[2px] bg-yellow-300/40 outline-2 outline-yellow-400"
          style={{
            left: box.left * scale,
            top: box.top * scale,
            width: box.width * scale,
            height: box.height * scale,
          }}
        />
      ))}
      <mark className="sr-only">{match.matchedText}</mark>
    </div>
  );
}

export interface PdfPageViewProps {
  pdf: PdfDocument;
  pageNumber: number;
  size: PageSize;
  scale: number;
  /** Within one stage height of the visible area: the page holds a canvas. */
  near: boolean;
  highlight: PageMatch | null;
  onSettled?: (pageNumber: number) => void;
  onUndecoded?: (pageNumber: number, count: number) => void;
}

/**
 * A page's box, laid out at its size before anything is drawn, so the scroll height is right.
 * Until drawn it shows its page number, as generated content (hidden from assistive technology,
 * which has the box's name): one element a page, since a long document lays out hundreds.
 * Edged by an outline, not a shadow: WebKit drawing without the GPU blurs a shadow afresh for
 * every scrolled frame, about a tenth of a second for a page.
 */
export const PdfPageView = memo(function PdfPageView({
  pdf,
  pageNumber,
  size,
  scale,
  near,
  highlight,
  onSettled,
  onUndecoded,
}: PdfPageViewProps) {
  return (
    <div
      data-page-number={pageNumber}
      role="group"
      aria-label={`Page ${pageNumber}`}
      className="relative flex shrink-0 items-center justify-center bg-white text-ui text-ink-500 outline outline-ink-slash/40 before:content-[attr(data-page-number)_/_'']"
      style={{ width: Math.round(size.width * scale), height: Math.round(size.height * scale) }}
    >
      {near && (
        <PageCanvas
          pdf={pdf}
          pageNumber={pageNumber}
          scale={scale}
          onSettled={onSettled}
          onUndecoded={onUndecoded}
        />
      )}
      {highlight && <Highlight match={highlight} scale={scale} />}
    </div>
  );
});
