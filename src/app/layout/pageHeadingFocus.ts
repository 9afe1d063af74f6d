// After the user goes to another page, focus moves to that page's heading, so a keyboard or
// screen-reader user starts reading the new page instead of where the old one left them.
import { useEffect, useRef, type RefObject } from 'react';
import { useLocation, useNavigationType } from 'react-router';

/**
 * Which page a path shows: its first segment, and the case for a case page. A conversation the
 * chat page names in its address once answered stays the same page.
 */
export function pageKeyOf(pathname: string): string {
  const [first = '', second] = pathname.split('/').filter(Boolean);
  return first === 'cases' && second !== undefined ? `cases/${second}` : first;
}

/**
 * Follows the page area until its heading shows (a lazy page, a loader before it) and keeps focus
 * on the heading through a skeleton swapped for the page, until the user acts or focus goes
 * somewhere else.
 */
export function followPageHeading(area: HTMLElement): () => void {
  const before = document.activeElement;
  let focused: HTMLElement | null = null;
  const free = () =>
    document.activeElement === null ||
    document.activeElement === document.body ||
    document.activeElement === before ||
    document.activeElement === focused;
  const observer = new MutationObserver(() => attempt());
  const stop = () => {
    observer.disconnect();
    document.removeEventListener('keydown', stop, true);
    document.removeEventListener('pointerdown', stop, true);
  };
  function attempt() {
    if (!free()) return stop();
    const heading = area.querySelector<HTMLElement>('h1');
    if (!heading || heading === document.activeElement) return;
    if (!heading.hasAttribute('tabindex')) heading.tabIndex = -1;
    heading.focus({ preventScroll: true });
    focused = heading;
  }
  observer.observe(area, { childList: true, subtree: true });
  document.addEventListener('keydown', stop, true);
  document.addEventListener('pointerdown', stop, true);
  attempt();
  return stop;
}

export function usePageHeadingFocus(area: RefObject<HTMLElement | null>): void {
  const page = pageKeyOf(useLocation().pathname);
  const how = useNavigationType();
  const shown = useRef(page);
  // Until the user first moves, the window keeps the browser's own start, also through the
  // redirects of its first load (the landing page of the role).
  const moved = useRef(false);
  useEffect(() => {
    if (page === shown.current) return;
    shown.current = page;
    if (how !== 'REPLACE') moved.current = true;
    if (!moved.current || !area.current) return;
    return followPageHeading(area.current);
  }, [page, how, area]);
}
