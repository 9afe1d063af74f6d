// One subtree that the layout shows in one place or another without remounting it: React keeps
// it in a portal into an element of its own, and whichever slot is on screen adopts that element.
// Moving a subtree in the React tree would drop its state (a typed draft, a pending send).
import { useLayoutEffect, useRef, useState, type ReactNode } from 'react';
import { createPortal } from 'react-dom';

export class PaneHost {
  readonly element: HTMLDivElement;
  /** What had focus inside the pane when its last slot went away, for the next slot to restore. */
  private focusToRestore: HTMLElement | null = null;

  constructor(className: string) {
    this.element = document.createElement('div');
    this.element.className = className;
  }

  adopt(place: HTMLElement): void {
    place.appendChild(this.element);
    const restore = this.focusToRestore;
    this.focusToRestore = null;
    if (restore && this.element.contains(restore) && !this.element.contains(document.activeElement))
      restore.focus({ preventScroll: true });
  }

  /** Called before the slot leaves the document, while focus is still where the user left it. */
  release(place: HTMLElement): void {
    const active = document.activeElement;
    if (active instanceof HTMLElement && this.element.contains(active)) this.focusToRestore = active;
    if (this.element.parentNode === place) place.removeChild(this.element);
  }
}

export function usePaneHost(className: string): PaneHost {
  const [host] = useState(() => new PaneHost(className));
  return host;
}

/** The subtree itself; render it where it stays put in the tree, after the slots. */
export function MovablePane({ host, children }: { host: PaneHost; children: ReactNode }) {
  return createPortal(children, host.element);
}

/** Where the pane shows for now; render one slot at a time. */
export function PaneSlot({ host, className }: { host: PaneHost; className?: string }) {
  const slot = useRef<HTMLDivElement>(null);
  useLayoutEffect(() => {
    const place = slot.current!;
    host.adopt(place);
    return () => host.release(place);
  }, [host]);
  return <div ref={slot} className={className} />;
}
