// A cited document's extracted text over the chat page, read with the page's own authorised
// request: an address opened in a new window would carry no token (and the desktop window
// opens none).
import { useId } from 'react';
import { ModalDialog } from '../../../components/ModalDialog';
import { useDocumentText, type EvidenceCitation } from '../../documents';

export interface DocumentTextDialogProps {
  documentId: number;
  citation: EvidenceCitation | null;
  onClose: () => void;
}

function titleOf(documentId: number, citation: EvidenceCitation | null): string {
  const name = citation?.filename?.trim();
  return name && name !== 'unnamed' ? name : `Document #${documentId}`;
}

function TextBody({ documentId }: { documentId: number }) {
  const load = useDocumentText(documentId);
  if (load.state === 'loading')
    return (
      <p role="status" className="text-ui text-kes-muted">
        Loading document text…
      </p>
    );
  if (load.state === 'failed')
    return (
      <p role="alert" className="text-ui text-denied">
        The document text could not be loaded.
      </p>
    );
  const text = load.text.trim();
  if (!text) return <p className="text-ui text-kes-muted">No text was extracted from this document.</p>;
  return (
    // It scrolls, so the keyboard must be able to reach it.
    <pre
      tabIndex={0}
      aria-label="Extracted text"
      className="max-h-[65vh] overflow-y-auto font-sans text-ui leading-relaxed whitespace-pre-wrap text-kes-ink"
    >
      {text}
    </pre>
  );
}

export function DocumentTextDialog({ documentId, citation, onClose }: DocumentTextDialogProps) {
  const titleId = useId();
  return (
    <ModalDialog
      titleId={titleId}
      title={titleOf(documentId, citation)}
      intro={`Document #${documentId} · extracted text`}
      onClose={onClose}
      backdropCloses
      width="max-w-3xl"
    >
      <TextBody key={documentId} documentId={documentId} />
    </ModalDialog>
  );
}
