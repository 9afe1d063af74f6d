import { useRef, type KeyboardEvent } from 'react';
import { createPortal } from 'react-dom';
import { modalKeyDown, useModalFocus } from '../../../lib/modalFocus';
import { countEntries } from '../links';
import { buttonClass, primaryButtonClass } from './tones';

export interface LinkAllDialogProps {
  count: number;
  onCancel: () => void;
  onConfirm: () => void;
}

/** The confirmation of linking every verified match: the background, "x", Cancel or Escape close it. */
export function LinkAllDialog({ count, onCancel, onConfirm }: LinkAllDialogProps) {
  const root = useRef<HTMLDivElement>(null);
  const close = useRef<HTMLButtonElement>(null);
  useModalFocus(root, close, true);
  return createPortal(
    <div
      className="fixed inset-0 z-50 flex items-center justify-center bg-black/40 p-4"
      onClick={(e) => e.target === e.currentTarget && onCancel()}
    >
      <div
        ref={root}
        role="dialog"
        aria-modal="true"
        aria-labelledby="link-all-title"
        tabIndex={-1}
        onKeyDown={(e: KeyboardEvent<HTMLDivElement>) => modalKeyDown(e, root.current, true, onCancel)}
        className="w-full max-w-md rounded-xl bg-kes-surface-raised p-5 shadow-xl"
      >
        <div className="mb-2 flex items-start justify-between gap-3">
          <h2 id="link-all-title" className="text-[16px] font-semibold text-ink-900">
            Link all {count} docket entries?
          </h2>
          <button
            ref={close}
            type="button"
            aria-label="Close"
            onClick={onCancel}
            className="rounded px-1.5 text-ink-600 hover:bg-bg-hover"
          >
            x
          </button>
        </div>
        <p className="text-[13px] text-ink-800">
          Every match has corroborating evidence, but this is a bulk action.
        </p>
        <p className="mt-2 text-[12.5px] text-kes-muted">
          {`This links ${countEntries(count)} one at a time and can take a while on a large docket. Entries can only be unlinked individually afterward — there is no bulk undo.`}
        </p>
        <div className="mt-4 flex justify-end gap-2">
          <button type="button" className={buttonClass} onClick={onCancel}>
            Cancel
          </button>
          <button type="button" className={primaryButtonClass} onClick={onConfirm}>
            Link {countEntries(count)}
          </button>
        </div>
      </div>
    </div>,
    document.body,
  );
}
