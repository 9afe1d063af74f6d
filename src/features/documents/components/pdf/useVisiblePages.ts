// Which pages lie within one stage height of the visible area: only those hold a canvas. The page
// the stage was just placed at counts at once, before the observer's first report a frame later.
import { useEffect, useState, type RefObject } from 'react';

export function useVisiblePages(
  stage: RefObject<HTMLElement | null>,
  pages: RefObject<HTMLElement | null>,
  opened: unknown,
  placedAt: number,
): ReadonlySet<number> {
  const [visible, setVisible] = useState<{ opened: unknown; pages: ReadonlySet<number> }>({
    opened: null,
    pages: new Set(),
  });

  useEffect(() => {
    const root = stage.current;
    const container = pages.current;
    if (!opened || !root || !container) return;
    const observer = new IntersectionObserver(
      (entries) =>
        setVisible((prev) => {
          const next = new Set(prev.opened === opened ? prev.pages : [placedAt]);
          for (const entry of entries) {
            const page = Number((entry.target as HTMLElement).dataset.pageNumber);
            if (entry.isIntersecting) next.add(page);
            else next.delete(page);
          }
          return { opened, pages: next };
        }),
      { root, rootMargin: '100% 0px' },
    );
    for (const box of container.children) observer.observe(box);
    return () => observer.disconnect();
  }, [stage, pages, opened, placedAt]);

  if (visible.opened === opened) return visible.pages;
  return opened ? new Set([placedAt]) : new Set();
}
