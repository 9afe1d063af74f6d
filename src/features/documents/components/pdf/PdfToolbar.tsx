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
const LINK =
  'inline-flex items-center rounded-md text-small font-medium text-kes-accent hover:underline @max-2xl:p-1.5 @max-2xl:hover:bg-bg-hover';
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

/** A link's text, or in a narrow toolbar its icon with the same name (and a tooltip). */
function Labelled({ icon: Icon, text }: { icon: typeof IconSet.Download; text: string }) {
  return (
    <>
      <Icon aria-hidden="true" className="hidden h-4 w-4 @max-2xl:block" />
      <span className="@max-2xl:sr-only">{text}</span>
    </>
  );
}

/**
 * Two rows: the page and zoom controls with the original's links, then the status line, which
 * wraps rather than being cut. A toolbar too narrow for the links' words shows their icons.
 */
export function PdfToolbar(props: PdfToolbarProps) {
  const { current, count, citedPage, url } = props;
  const showCited = citedPage !== null && count !== null && citedPage <= count && citedPage !== current;
  return (
    <div data-pdf-toolbar="" className="@container border-b border-kes-border-subtle px-4 py-1.5 text-small">
      <div className="flex flex-wrap items-center justify-between gap-x-3 gap-y-1">
        <div className="flex shrink-0 items-center gap-x-1 whitespace-nowrap">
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
              className="ml-1 rounded-md border border-kes-border px-2 py-0.5 font-medium text-kes-ink hover:bg-bg-hover"
              onClick={() => props.onPage(citedPage)}
            >
              p.{citedPage}
            </button>
          )}
          <span className="mx-2 h-4 w-px bg-kes-border-subtle" aria-hidden="true" />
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
        </div>
        <div className="flex shrink-0 items-center gap-x-3 whitespace-nowrap">
          <a
            href={url}
            download={props.filename || true}
            target="_blank"
            rel="noopener noreferrer"
            title="Download or open original"
            className={LINK}
          >
            <Labelled icon={IconSet.Download} text="Download or open original" />
          </a>
          <a href={url} target="_blank" rel="noopener noreferrer" title="Open original" className={LINK}>
            <Labelled icon={IconSet.ExternalLink} text="Open original" />
          </a>
          <button type="button" title="Print" className={LINK} onClick={() => printOriginal(url)}>
            <Labelled icon={IconSet.Printer} text="Print" />
          </button>
        </div>
      </div>
      <p
        role="status"
        className={`pt-1 break-words empty:pt-0 ${props.emphasised ? 'font-semibold text-kes-ink' : 'text-kes-muted'}`}
      >
        {props.statusText}
      </p>
    </div>
  );
}
