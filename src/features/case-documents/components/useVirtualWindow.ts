// The rows of a long list that are near the view, inside the tab's scrolling column, with the
// space the others take before and after them. Rows may differ in height; each is measured.
import { useVirtualizer, type Virtualizer, type VirtualItem } from '@tanstack/react-virtual';
import { useEffect, useReducer, type RefObject } from 'react';
import { useOffsetInScroller } from '../../../lib/useOffsetInScroller';

const ESTIMATED_ROW_PX = 58;
// Until the scrolling column has been measured (and where it never is), a screenful of rows.
const INITIAL_RECT = { width: 1000, height: 900 };

/**
 * A row's height as its resize observer reports it; until then the last one known (or the
 * estimate), so a new row never makes the browser lay the page out in the middle of a render.
 */
function observedHeight(
  element: Element,
  entry: ResizeObserverEntry | undefined,
  instance: Virtualizer<HTMLElement, Element>,
) {
  const box = entry?.borderBoxSize?.[0];
  if (box) return Math.round(box.blockSize);
  const index = instance.indexFromElement(element);
  return instance.itemSizeCache.get(instance.options.getItemKey(index)) ?? ESTIMATED_ROW_PX;
}

export interface VirtualWindow {
  items: VirtualItem[];
  /** Space of the rows above and below the drawn ones, in pixels. */
  before: number;
  after: number;
  measure: (element: Element | null) => void;
}

export function useVirtualWindow(
  count: number,
  keyOf: (index: number) => string,
  scrollRef: RefObject<HTMLElement | null>,
  listRef: RefObject<HTMLElement | null>,
): VirtualWindow {
  const offset = useOffsetInScroller(scrollRef, listRef);
  // The build does not auto-memoise components, so the virtualizer's changing functions are safe here.
  // eslint-disable-next-line react-hooks/incompatible-library
  const virtualizer = useVirtualizer({
    count,
    getScrollElement: () => scrollRef.current,
    estimateSize: () => ESTIMATED_ROW_PX,
    measureElement: observedHeight,
    getItemKey: keyOf,
    overscan: 4,
    scrollMargin: offset,
    initialRect: INITIAL_RECT,
  });
  // Mounted with its scrolling column, the list looks for the column before the column's element
  // is set (a parent's ref is attached after its children's layout effects), and would never
  // follow its scrolling: once it is set, the list renders again and takes it.
  const [, lookAgain] = useReducer((n: number) => n + 1, 0);
  useEffect(() => {
    if (scrollRef.current && virtualizer.scrollElement !== scrollRef.current) lookAgain();
  });
  const items = virtualizer.getVirtualItems();
  return {
    items,
    before: items.length === 0 ? 0 : items[0]!.start - offset,
    after: items.length === 0 ? 0 : virtualizer.getTotalSize() - (items.at(-1)!.end - offset),
    measure: virtualizer.measureElement,
  };
}
