// Where the citation receipt stands: beside the preview while the area that holds both is at
// least 920 px wide, below it when narrower, and always below on a viewport 900 px wide or less.
import { useLayoutEffect, useState, type RefObject } from 'react';
import { useMediaQuery } from '../../../../lib/useMediaQuery';

export const SIDE_BY_SIDE_MIN_PX = 920;
export const NARROW_VIEWPORT_QUERY = '(max-width: 900px)';

export interface ReceiptPlacement {
  beside: boolean;
  /** The most height the receipt takes below the preview, in pixels (none before measuring). */
  stackedMaxHeight: number | null;
}

export function useReceiptPlacement(area: RefObject<HTMLElement | null>): ReceiptPlacement {
  const narrowViewport = useMediaQuery(NARROW_VIEWPORT_QUERY);
  const [size, setSize] = useState<{ width: number; height: number } | null>(null);

  useLayoutEffect(() => {
    const element = area.current;
    if (!element) return;
    const measure = () => {
      const { width, height } = element.getBoundingClientRect();
      setSize((last) => (last?.width === width && last.height === height ? last : { width, height }));
    };
    measure();
    // A web view without resize observers still follows the window.
    if (typeof ResizeObserver !== 'function') {
      window.addEventListener('resize', measure);
      return () => window.removeEventListener('resize', measure);
    }
    const observer = new ResizeObserver(measure);
    observer.observe(element);
    return () => observer.disconnect();
  }, [area]);

  const beside = !narrowViewport && size !== null && size.width >= SIDE_BY_SIDE_MIN_PX;
  const share = narrowViewport ? 0.38 : 0.34;
  return { beside, stackedMaxHeight: size ? Math.round(size.height * share) : null };
}
