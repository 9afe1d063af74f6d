import { useRef, type KeyboardEvent } from 'react';
import { createPortal } from 'react-dom';
import { modalKeyDown, useModalFocus } from '../../../lib/modalFocus';
import { docketEntryTitle, formatDocketDate, needsCourtOrder, type DocketEntry } from '../model';
import { Spinner } from './Spinner';
import { buttonClass, primaryButtonClass } from './tones';

export interface AcquireConfirmDialogProps {
  entry: DocketEntry | null;
  busy: boolean;
  onCancel: () => void;
  onConfirm: () => void;
}

/** The confirmation before a purchase from UniCourt; only its buttons close it. */
export function AcquireConfirmDialog({ entry, ...props }: AcquireConfirmDialogProps) {
  if (!entry) return null;
  return <AcquireConfirmBox entry={entry} {...props} />;
}

function AcquireConfirmBox({
  entry,
  busy,
  onCancel,
  onConfirm,
}: AcquireConfirmDialogProps & { entry: DocketEntry }) {
  const root = useRef<HTMLDivElement>(null);
  // Focus starts on Cancel, so a stray Enter buys nothing.
  const cancel = useRef<HTMLButtonElement>(null);
  useModalFocus(root, cancel, true);
  const order = needsCourtOrder(entry);
  const title = docketEntryTitle(entry);
  const description = entry.document_description;
  const heading = order ? 'Request UniCourt document?' : 'Acquire UniCourt document?';

  return createPortal(
    <div className="fixed inset-0 z-50 flex items-center justify-center bg-black/40 p-4">
      <div
        ref={root}
        role="dialog"
        aria-modal="true"
        aria-labelledby="acquire-confirm-title"
        tabIndex={-1}
        // Tab stays inside; Escape does not close it, as only its buttons do.
        onKeyDown={(e: KeyboardEvent<HTMLDivElement>) => modalKeyDown(e, root.current, true, () => {})}
        className="w-full max-w-md rounded-xl bg-kes-surface-raised p-5 shadow-xl"
      >
        <div className="mb-3 flex items-start justify-between gap-3">
          <div>
            <h2 id="acquire-confirm-title" className="text-[16px] font-semibold text-ink-900">
              {heading}
            </h2>
            <p className="mt-1 text-[12.5px] text-kes-muted">
              {order
                ? 'UniCourt needs to fetch this document from the court before Kestrin can ingest it.'
                : "This document is already in UniCourt's library and can be downloaded now."}
            </p>
          </div>
          <button
            type="button"
            aria-label="Close"
            disabled={busy}
            onClick={onCancel}
            className="rounded px-1.5 text-ink-600 hover:bg-bg-hover disabled:opacity-50"
          >
            x
          </button>
        </div>
        <div className="mb-4 rounded-md bg-bg-muted px-3 py-2 text-[12.5px] text-ink-800">
          <p className="font-medium text-ink-900">{title}</p>
          {description && description !== title && <p className="mt-0.5">{description}</p>}
          {(entry.document_filed_date || entry.source_caption) && (
            <p className="mt-0.5 text-kes-muted">
              {[
                entry.document_filed_date ? formatDocketDate(entry.document_filed_date) : null,
                entry.source_caption,
              ]
                .filter(Boolean)
                .join(' · ')}
            </p>
          )}
          <p className="mt-2">
            Kestrin will store the PDF, link it to this docket row, and run it through the normal document
            intelligence path.
          </p>
          {order && (
            <p className="mt-1">
              Court retrieval can take several minutes or longer. Kestrin will continue even if you close this
              page.
            </p>
          )}
        </div>
        <div className="flex justify-end gap-2">
          <button ref={cancel} type="button" className={buttonClass} disabled={busy} onClick={onCancel}>
            Cancel
          </button>
          <button type="button" className={primaryButtonClass} disabled={busy} onClick={onConfirm}>
            {busy ? (
              <>
                <Spinner /> Working…
              </>
            ) : order ? (
              'Request document'
            ) : (
              'Acquire document'
            )}
          </button>
        </div>
      </div>
    </div>,
    document.body,
  );
}
