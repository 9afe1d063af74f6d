import { useRef } from 'react';
import { ModalDialog } from '../../../components/ModalDialog';
import { docketEntryTitle, formatDocketDate, needsCourtOrder, type DocketEntry } from '../model';
import { Spinner } from '../../../components/Spinner';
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
  // Focus starts on Cancel, so a stray Enter buys nothing.
  const cancel = useRef<HTMLButtonElement>(null);
  const order = needsCourtOrder(entry);
  const title = docketEntryTitle(entry);
  const description = entry.document_description;
  const filed = entry.document_filed_date ? formatDocketDate(entry.document_filed_date) : null;
  return (
    <ModalDialog
      titleId="acquire-confirm-title"
      title={order ? 'Request UniCourt document?' : 'Acquire UniCourt document?'}
      intro={
        order
          ? 'UniCourt needs to fetch this document from the court before Kestrin can ingest it.'
          : "This document is already in UniCourt's library and can be downloaded now."
      }
      onClose={onCancel}
      escapeCloses={false}
      closeText="x"
      closeDisabled={busy}
      initialFocus={cancel}
      width="max-w-md"
    >
      <div className="mt-2 mb-4 rounded-md bg-bg-muted px-3 py-2 text-meta text-ink-800">
        <p className="font-medium text-ink-900">{title}</p>
        {description && description !== title && <p className="mt-0.5">{description}</p>}
        {(filed || entry.source_caption) && (
          <p className="mt-0.5 text-kes-muted">{[filed, entry.source_caption].filter(Boolean).join(' · ')}</p>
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
    </ModalDialog>
  );
}
