import { act, renderHook } from '@testing-library/react';
import { useRef } from 'react';
import { useReceiptPlacement } from './useReceiptPlacement';

let narrowViewport = false;
let area = { width: 0, height: 0 };

beforeEach(() => {
  // jsdom has neither layout nor resize observers: the window's resize stands in for them.
  vi.stubGlobal('ResizeObserver', undefined);
  vi.spyOn(HTMLElement.prototype, 'getBoundingClientRect').mockImplementation(
    () => ({ ...area, top: 0, left: 0, right: area.width, bottom: area.height }) as DOMRect,
  );
  window.matchMedia = ((query: string) => ({
    matches: query === '(max-width: 900px)' && narrowViewport,
    addEventListener: () => undefined,
    removeEventListener: () => undefined,
  })) as unknown as typeof window.matchMedia;
});
afterEach(() => {
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

function placement() {
  return renderHook(() => {
    const ref = useRef<HTMLDivElement>(document.createElement('div'));
    return useReceiptPlacement(ref);
  });
}

describe('useReceiptPlacement', () => {
  it.each<[string, boolean, { width: number; height: number }, boolean, number]>([
    ['a wide area on a wide screen', false, { width: 1000, height: 800 }, true, 272],
    ['an area of exactly 920 px', false, { width: 920, height: 800 }, true, 272],
    ['an area of 880 px on a wide screen', false, { width: 880, height: 800 }, false, 272],
    ['a wide area on a viewport of 900 px or less', true, { width: 1000, height: 800 }, false, 304],
  ])('%s', (_what, narrow, size, beside, maxHeight) => {
    narrowViewport = narrow;
    area = size;
    const { result } = placement();
    expect(result.current).toEqual({ beside, stackedMaxHeight: maxHeight });
  });

  it('follows the area as the window is resized', () => {
    narrowViewport = false;
    area = { width: 880, height: 600 };
    const { result } = placement();
    expect(result.current.beside).toBe(false);
    area = { width: 1000, height: 600 };
    act(() => {
      window.dispatchEvent(new Event('resize'));
    });
    expect(result.current.beside).toBe(true);
  });
});
