import { useRef, type ReactNode } from 'react';
import { AnimatePresence, LazyMotion, domAnimation, m } from 'motion/react';
import { IconSet } from '../../../components/icons';
import { toPositiveId } from '../../../lib/ids';
import type { DocumentAccessState } from '../access';
import type { EvidenceCitation } from '../evidence';
import { useDocumentAccess, type AccessRecord, type ViewerMode } from './useDocumentAccess';
import { useEscapeToClose, useModalFocus } from './useViewerKeys';
import { ViewerBody } from './ViewerBody';

export interface DocumentViewerProps {
  documentId: unknown;
  evidenceCitation?: EvidenceCitation | null;
  open: boolean;
  onClose: () => void;
  footerSlot?: ReactNode;
  mode?: ViewerMode;
  onAccessStateChange?: (state: DocumentAccessState) => void;
}

const FADE = { duration: 0.12 };

function title(access: AccessRecord | null, id: number | null): string {
  if (access?.data?.filename) return access.data.filename;
  if (access?.error) return 'Document unavailable';
  return `Document #${id ?? '—'}`;
}

/**
 * The one way the client shows a stored document: in a modal dialog over the page, or filling
 * a panel. It asks where the document lies, fetches and checks the backend's own copy, and
 * shows it with the cited passage highlighted when a citation is given.
 */
export function DocumentViewer({
  documentId,
  evidenceCitation = null,
  open,
  onClose,
  footerSlot,
  mode = 'modal',
  onAccessStateChange,
}: DocumentViewerProps) {
  const id = toPositiveId(documentId);
  const modal = mode === 'modal';
  const { access, reload } = useDocumentAccess(id, open, mode, onAccessStateChange);
  const dialog = useRef<HTMLDivElement>(null);
  useEscapeToClose(open, modal, onClose);
  useModalFocus(open && modal, dialog);

  const frame = (
    <div className="flex h-full min-h-0 flex-col bg-kes-surface">
      <header className="flex items-center gap-3 border-b border-kes-border-subtle px-4 py-2.5">
        <h2 id="documentviewer-title" className="min-w-0 flex-1 truncate text-row font-semibold text-kes-ink">
          {title(access, id)}
        </h2>
        {access?.data?.url && (
          <a
            href={access.data.url}
            target="_blank"
            rel="noopener noreferrer"
            className="flex items-center gap-1 text-small font-medium text-kes-accent hover:underline"
          >
            <IconSet.ExternalLink aria-hidden="true" className="h-3.5 w-3.5" /> Open
          </a>
        )}
        <button
          type="button"
          aria-label="Close viewer"
          onClick={onClose}
          className="rounded-md p-1.5 text-kes-muted hover:bg-bg-hover"
        >
          <IconSet.X aria-hidden="true" className="h-4 w-4" />
        </button>
      </header>
      <div className="flex min-h-0 flex-1 flex-col">
        {id !== null && (
          <ViewerBody
            key={`${id}:${mode}`}
            access={access}
            documentId={id}
            citation={evidenceCitation}
            onRetry={reload}
          />
        )}
      </div>
      {footerSlot && <footer className="border-t border-kes-border-subtle px-4 py-2">{footerSlot}</footer>}
    </div>
  );

  if (!modal) return open ? frame : null;
  return (
    <LazyMotion features={domAnimation}>
      <AnimatePresence>
        {open && (
          <m.div
            key="document-viewer"
            initial={{ opacity: 0 }}
            animate={{ opacity: 1 }}
            exit={{ opacity: 0 }}
            transition={FADE}
            onClick={(event) => {
              if (event.target === event.currentTarget) onClose();
            }}
            className="fixed inset-0 z-50 flex items-center justify-center bg-black/40 p-4"
          >
            <m.div
              ref={dialog}
              role="dialog"
              aria-modal="true"
              aria-labelledby="documentviewer-title"
              tabIndex={-1}
              initial={{ opacity: 0 }}
              animate={{ opacity: 1 }}
              exit={{ opacity: 0 }}
              transition={FADE}
              className="h-[min(92vh,1000px)] w-[min(96vw,1280px)] overflow-hidden rounded-xl shadow-xl outline-none"
            >
              {frame}
            </m.div>
          </m.div>
        )}
      </AnimatePresence>
    </LazyMotion>
  );
}
