import { useRef, type KeyboardEvent, type ReactNode, type RefObject } from 'react';
import { createPortal } from 'react-dom';
import { modalKeyDown, useModalFocus } from '../lib/modalFocus';

export interface ModalDialogProps {
  /** The id the dialog is labelled by: its heading's. */
  titleId: string;
  title: ReactNode;
  /** A line under the heading. */
  intro?: ReactNode;
  onClose: () => void;
  /** Escape closes it too. */
  escapeCloses?: boolean;
  /** A click on the dimmed page around it closes it too. */
  backdropCloses?: boolean;
  /** The close button's text; its accessible name is always "Close". */
  closeText?: string;
  closeDisabled?: boolean;
  /** Where focus starts; the close button unless given. */
  initialFocus?: RefObject<HTMLElement | null>;
  width?: string;
  children: ReactNode;
}

/** A dialog over the dimmed page: the rest of the page is inert and Tab stays inside. */
export function ModalDialog({
  titleId,
  title,
  intro,
  onClose,
  escapeCloses = true,
  backdropCloses = false,
  closeText = '✕',
  closeDisabled = false,
  initialFocus,
  width = 'max-w-lg',
  children,
}: ModalDialogProps) {
  const root = useRef<HTMLDivElement>(null);
  const closeButton = useRef<HTMLButtonElement>(null);
  useModalFocus(root, initialFocus ?? closeButton, true);
  return createPortal(
    <div
      className="fixed inset-0 z-50 flex items-center justify-center bg-black/40 p-4"
      onClick={backdropCloses ? (e) => e.target === e.currentTarget && onClose() : undefined}
    >
      <div
        ref={root}
        role="dialog"
        aria-modal="true"
        aria-labelledby={titleId}
        tabIndex={-1}
        onKeyDown={(e: KeyboardEvent<HTMLDivElement>) =>
          modalKeyDown(e, root.current, true, escapeCloses ? onClose : () => {})
        }
        className={`w-full ${width} rounded-xl bg-kes-surface-raised p-5 shadow-xl`}
      >
        <div className="mb-2 flex items-start justify-between gap-3">
          <div>
            <h2 id={titleId} className="text-lead font-semibold text-ink-900">
              {title}
            </h2>
            {intro && <p className="mt-1 text-meta text-kes-muted">{intro}</p>}
          </div>
          <button
            ref={closeButton}
            type="button"
            aria-label="Close"
            disabled={closeDisabled}
            onClick={onClose}
            className="rounded px-1.5 text-ink-600 hover:bg-bg-hover disabled:opacity-50"
          >
            {closeText}
          </button>
        </div>
        {children}
      </div>
    </div>,
    document.body,
  );
}
