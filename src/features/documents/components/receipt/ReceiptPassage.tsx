import { IconSet } from '../../../../components/icons';
import type { ReceiptReading, ReceiptStatus } from '../../receipt';

// OCR text is shown only ever as text, its line breaks kept.
const OCR = 'font-serif text-small leading-relaxed whitespace-pre-wrap break-words text-kes-ink';

/** The quoted passage, else the raw text behind a noisy one, else that it is being rebuilt. */
export function ReceiptPassageBlock({ reading }: { reading: ReceiptReading }) {
  if (reading.shownPassage)
    return (
      <figure className="flex flex-col gap-1">
        <figcaption className="text-kicker font-semibold tracking-wide text-kes-muted uppercase">
          Passage matched
        </figcaption>
        <blockquote className={`border-l-2 border-kes-accent pl-2.5 ${OCR}`}>
          {reading.shownPassage}
        </blockquote>
      </figure>
    );
  if (reading.rawText)
    return (
      <div className="flex flex-col gap-1.5 text-small">
        <p className="text-partial">{reading.noisyNotice}</p>
        <details>
          <summary className="cursor-pointer text-kes-muted">Raw extracted text</summary>
          <p className={`mt-1 max-h-48 overflow-y-auto rounded bg-bg-muted p-2 ${OCR}`}>{reading.rawText}</p>
        </details>
      </div>
    );
  return <p className="text-small text-kes-muted">Reconstructing passage from source location.</p>;
}

/** The one line that tells how the passage sits in the stored text. */
export function ReceiptStatusLine({ status }: { status: ReceiptStatus }) {
  if (!status) return null;
  switch (status.kind) {
    case 'loading':
      return (
        <p role="status" className="flex items-center gap-1.5 text-small text-kes-muted">
          <IconSet.Loader2 aria-hidden="true" className="h-3.5 w-3.5 animate-spin" />
          Loading extracted text…
        </p>
      );
    case 'error':
      return <p className="text-small text-denied">{status.text}</p>;
    case 'noisy':
      return <p className="text-small text-partial">{status.text}</p>;
    case 'unaligned':
      return (
        <p className="text-small text-kes-muted">
          Passage metadata is present, but the stored OCR text could not be aligned in this viewer.
        </p>
      );
    case 'context': {
      const { before, match, after } = status.context;
      return (
        <details className="text-small">
          <summary className="cursor-pointer text-kes-muted">Surrounding OCR text</summary>
          <p className={`mt-1 max-h-64 overflow-y-auto rounded bg-bg-muted p-2 ${OCR}`}>
            {before}
            <mark className="bg-yellow-200 text-stone-900">{match}</mark>
            {after}
          </p>
        </details>
      );
    }
  }
}
