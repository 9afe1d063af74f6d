// A panel shown as a dialog: the rest of the page is inert,
// focus starts on its close button, Tab cycles inside it and Escape closes it.
import { useEffect, type KeyboardEvent, type RefObject } from 'react';

const FOCUSABLE = [
  'a[href]',
  'button:not([disabled])',
  'input:not([disabled]):not([type="hidden"])',
  'select:not([disabled])',
  'textarea:not([disabled])',
  '[tabindex]:not([tabindex="-1"])',
].join(',');

export function focusableIn(root: HTMLElement): HTMLElement[] {
  return Array.from(root.querySelectorAll<HTMLElement>(FOCUSABLE)).filter(
    (el) => !el.closest('[aria-hidden="true"]'),
  );
}

/** An element a dialog leaves out of the inert page: the toast host, so toasts still read out. */
export const STAYS_REACHABLE = 'data-stays-reachable';

const REACHABLE_SELECTOR = `[${STAYS_REACHABLE}]`;

/** Marks the element inert, or, when it holds a reachable one, everything in it but that. */
function markInert(element: Element, marked: HTMLElement[]): void {
  const pending = [element];
  for (let next = pending.pop(); next; next = pending.pop()) {
    if (!(next instanceof HTMLElement) || next.inert || next.hasAttribute(STAYS_REACHABLE)) continue;
    if (next.querySelector(REACHABLE_SELECTOR)) {
      pending.push(...Array.from(next.children));
      continue;
    }
    next.inert = true;
    marked.push(next);
  }
}

/** Marks every sibling of the element and of its ancestors inert; gives back the undo. */
export function makeOthersInert(element: HTMLElement): () => void {
  const marked: HTMLElement[] = [];
  for (let node: HTMLElement | null = element; node && node !== document.body; node = node.parentElement) {
    const parent: HTMLElement | null = node.parentElement;
    if (!parent) break;
    for (const sibling of Array.from<Element>(parent.children))
      if (sibling !== node) markInert(sibling, marked);
  }
  return () => {
    for (const el of marked) el.inert = false;
  };
}

export function useModalFocus(
  root: RefObject<HTMLElement | null>,
  initial: RefObject<HTMLElement | null>,
  modal: boolean,
): void {
  useEffect(() => {
    const element = root.current;
    if (!modal || !element) return;
    const undo = makeOthersInert(element);
    // A panel that turns into a dialog where it stands (the window narrowed) keeps the focus it holds.
    if (!element.contains(document.activeElement)) initial.current?.focus();
    return undo;
  }, [modal, root, initial]);
}

/** The dialog's keys; does nothing while the panel is not shown as a dialog. */
export function modalKeyDown(
  event: KeyboardEvent<HTMLElement>,
  root: HTMLElement | null,
  modal: boolean,
  onClose: () => void,
): void {
  if (!modal || !root) return;
  if (event.key === 'Escape') {
    event.preventDefault();
    event.stopPropagation();
    onClose();
    return;
  }
  if (event.key !== 'Tab') return;
  const items = focusableIn(root);
  event.preventDefault();
  if (items.length === 0) {
    root.focus();
    return;
  }
  const at = items.indexOf(document.activeElement as HTMLElement);
  const next = event.shiftKey
    ? at <= 0
      ? items[items.length - 1]!
      : items[at - 1]!
    : at === -1 || at === items.length - 1
      ? items[0]!
      : items[at + 1]!;
  next.focus();
}
