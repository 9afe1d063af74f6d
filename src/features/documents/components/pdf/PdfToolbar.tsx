import { IconSet } from '../../../../components/icons';

export interface PdfToolbarProps {
  url: string;
  filename: string | null | undefined;
  current: number;
  count: number | null;
  citedPage: number | null;
  fit: boolean;
  statusText: string;
  emphasised: boolean;
  onPage: (page: number) => void;
  onZoomOut: () => void;
  onZoomIn: () => void;
  onFit: () => void;
}

const BUTTON =
  'rounded-md p-1.5 text-kes-muted hover:bg-bg-hover disabled:opacity-40 aria-pressed:bg-bg-muted aria-pressed:text-kes-ink';
const LINK = 'text-small font-medium text-kes-accent hover:underline';
const PRINT_DELAY_MS = 900;

/** Opens the original in a window of its own, cut off from this page, and asks it to print. */
function printOriginal(url: string): void {
  const opened = window.open(url, '_blank');
  if (!opened) return;
  opened.opener = null;
  window.setTimeout(() => {
    try {
      opened.print();
    } catch {
      // The window may be gone or refuse; printing is the reader's to retry.
    }
  }, PRINT_DELAY_MS);
}

export function PdfToolbar(props: PdfToolbarProps) {
  const { current, count, citedPage, url } = props;
  const showCited = citedPage !== null && count !== null && citedPage <= count && citedPage !== current;
  return (
    <div className="flex flex-wrap items-center gap-x-2 gap-y-1 border-b border-kes-border-subtle px-3 py-1.5 text-small">
      <button
        type="button"
        aria-label="Previous page"
        className={BUTTON}
        disabled={count === null || current <= 1}
        onClick={() => props.onPage(current - 1)}
      >
        <IconSet.ChevronUp aria-hidden="true" className="h-4 w-4" />
      </button>
      <span className="min-w-[64px] text-center text-kes-ink tabular-nums" aria-live="polite">
        {count === null ? '...' : `${current} / ${count}`}
      </span>
      <button
        type="button"
        aria-label="Next page"
        className={BUTTON}
        disabled={count === null || current >= count}
        onClick={() => props.onPage(current + 1)}
      >
        <IconSet.ChevronDown aria-hidden="true" className="h-4 w-4" />
      </button>
      {showCited && (
        <button
          type="button"
          aria-label={`Go to cited page ${citedPage}`}
          className="rounded-md border border-kes-border px-2 py-0.5 font-medium text-kes-ink hover:bg-bg-hover"
          onClick={() => props.onPage(citedPage)}
        >
          p.{citedPage}
        </button>
      )}
      <span className="mx-1 h-4 w-px bg-kes-border-subtle" aria-hidden="true" />
      <button type="button" aria-label="Zoom out" className={BUTTON} onClick={props.onZoomOut}>
        <IconSet.ZoomOut aria-hidden="true" className="h-4 w-4" />
      </button>
      <button type="button" aria-label="Zoom in" className={BUTTON} onClick={props.onZoomIn}>
        <IconSet.ZoomIn aria-hidden="true" className="h-4 w-4" />
      </button>
      <button
        type="button"
        aria-label="Fit page to width"
        aria-pressed={props.fit}
        className={BUTTON}
        onClick={props.onFit}
      >
        <IconSet.MoveHorizontal aria-hidden="true" className="h-4 w-4" />
      </button>
      <span
        role="status"
        className={`min-w-0 flex-1 truncate px-2 ${props.emphasised ? 'font-semibold text-kes-ink' : 'text-kes-muted'}`}
      >
        {props.statusText}
      </span>
      <a
        href={url}
        download={props.filename || true}
        target="_blank"
        rel="noopener noreferrer"
        className={LINK}
      >
        Download or open original
      </a>
      <a href={url} target="_blank" rel="noopener noreferrer" className={LINK}>
        Open original
      </a>
      <button type="button" className={LINK} onClick={() => printOriginal(url)}>
        Print
      </button>
    </div>
  );
}
