import { act, renderHook } from '@testing-library/react';
import { useIsMobile, useWideLayout } from './useMediaQuery';

function fakeMedia(width: number) {
  const listeners = new Set<() => void>();
  const state = { width };
  const matches = (query: string) => {
    const max = /max-width: (\d+)px/.exec(query);
    const min = /min-width: (\d+)px/.exec(query);
    return max ? state.width <= Number(max[1]) : min ? state.width >= Number(min[1]) : false;
  };
  vi.stubGlobal('matchMedia', (query: string) => ({
    get matches() {
      return matches(query);
    },
    addEventListener: (_: string, fn: () => void) => listeners.add(fn),
    removeEventListener: (_: string, fn: () => void) => listeners.delete(fn),
  }));
  return {
    resize(next: number) {
      state.width = next;
      act(() => listeners.forEach((fn) => fn()));
    },
    listeners,
  };
}

afterEach(() => vi.unstubAllGlobals());

describe('window width tests', () => {
  it('follow the media queries as the window changes', () => {
    const media = fakeMedia(1400);
    const mobile = renderHook(() => useIsMobile());
    const wide = renderHook(() => useWideLayout());
    expect([mobile.result.current, wide.result.current]).toEqual([false, true]);
    media.resize(767);
    expect([mobile.result.current, wide.result.current]).toEqual([true, false]);
    media.resize(768);
    expect([mobile.result.current, wide.result.current]).toEqual([false, false]);
    mobile.unmount();
    wide.unmount();
    expect(media.listeners.size).toBe(0);
  });
});
