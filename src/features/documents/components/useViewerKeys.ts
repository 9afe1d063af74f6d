// Keyboard and focus of an open viewer: Escape closes it; a modal viewer takes the focus and
// gives it back to where it was when it closes.
import { useEffect, useLayoutEffect, useRef, type RefObject } from 'react';

export function useEscapeToClose(open: boolean, modal: boolean, onClose: () => void): void {
  const close = useRef(onClose);
  useLayoutEffect(() => {
    close.current = onClose;
  });
  useEffect(() => {
    if (!open) return;
    const onKey = (event: KeyboardEvent) => {
      if (event.key !== 'Escape') return;
      if (modal) event.stopPropagation();
      close.current();
    };
    document.addEventListener('keydown', onKey);
    return () => document.removeEventListener('keydown', onKey);
  }, [open, modal]);
}

export function useModalFocus(active: boolean, dialog: RefObject<HTMLElement | null>): void {
  useEffect(() => {
    if (!active) return;
    const before = document.activeElement;
    dialog.current?.focus();
    return () => {
      try {
        if (before instanceof HTMLElement) before.focus();
      } catch {
        // An element that can no longer take focus keeps none.
      }
    };
  }, [active, dialog]);
}
