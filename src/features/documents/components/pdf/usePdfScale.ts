// Fit and zoom: a fresh opening fits the first page to the stage's width on the next frame;
// while fit mode is on, the stage's width is followed (changes under 24 px ignored).
import { useCallback, useEffect, useRef, useState, type RefObject } from 'react';
import { fitScale, REFIT_WIDTH_STEP, zoomIn, zoomOut } from './layout';
import type { OpenedPdf } from './usePdfDocument';

function stageWidth(stage: HTMLElement): number {
  return stage.offsetWidth || stage.clientWidth;
}

/** The pages' padding on each side of the stage (p-4 in EnhancedPdfViewer). */
const PAGES_PADDING = 16;
/** Below this the fitted page is no longer read but only seen; it then scrolls sideways. */
const SMALLEST_FIT = 0.4;

/**
 * The fitted scale, never wider than the stage shows: the fitting rule's own scale (which aims a
 * ninth past the stage's width, and never below 0.7) is held to what fits between the pages'
 * padding inside the stage's scroll bar, so a fitted page is seen whole in a laptop's narrow panes.
 */
function fittedScale(stage: HTMLElement, firstWidth: number, current: number): number {
  const scale = fitScale(stageWidth(stage), firstWidth, current);
  const inner = stage.clientWidth - 2 * PAGES_PADDING;
  if (!(inner > 0)) return scale;
  const whole = Math.max(SMALLEST_FIT, Math.floor((inner / firstWidth) * 100) / 100);
  return Math.min(scale, whole);
}

export interface PdfScale {
  scale: number;
  fit: boolean;
  /** The opening the first fit was made for: scrolling waits for it. */
  fittedFor: OpenedPdf | null;
  zoomIn: () => void;
  zoomOut: () => void;
  fitToWidth: () => void;
}

export function usePdfScale(stage: RefObject<HTMLElement | null>, opened: OpenedPdf | null): PdfScale {
  const [scale, setScale] = useState(1);
  const [fit, setFit] = useState(true);
  const [fittedFor, setFittedFor] = useState<OpenedPdf | null>(null);
  const lastWidth = useRef(0);
  const firstWidth = opened?.first.width ?? 0;

  const refit = useCallback(
    (el: HTMLElement | null) => {
      if (!el || !firstWidth) return;
      lastWidth.current = stageWidth(el);
      setScale((current) => fittedScale(el, firstWidth, current));
    },
    [firstWidth],
  );

  // Every opening fits once, whatever the fit mode.
  useEffect(() => {
    if (!opened) return;
    const frame = requestAnimationFrame(() => {
      refit(stage.current);
      setFittedFor(opened);
    });
    return () => cancelAnimationFrame(frame);
  }, [opened, refit, stage]);

  useEffect(() => {
    const el = stage.current;
    if (!fit || !opened || !el || typeof ResizeObserver === 'undefined') return;
    let frame = 0;
    const observer = new ResizeObserver(() => {
      const width = stageWidth(el);
      if (Math.abs(width - lastWidth.current) < REFIT_WIDTH_STEP) return;
      lastWidth.current = width;
      cancelAnimationFrame(frame);
      frame = requestAnimationFrame(() => refit(el));
    });
    observer.observe(el);
    return () => {
      observer.disconnect();
      cancelAnimationFrame(frame);
    };
  }, [fit, opened, refit, stage]);

  return {
    scale,
    fit,
    fittedFor: fittedFor === opened ? fittedFor : null,
    zoomIn: () => {
      setFit(false);
      setScale(zoomIn);
    },
    zoomOut: () => {
      setFit(false);
      // A page fitted below the smallest zoom stays as it is rather than growing.
      setScale((current) => Math.min(current, zoomOut(current)));
    },
    fitToWidth: () => {
      setFit(true);
      refit(stage.current);
    },
  };
}
