// Fit and zoom: a fresh opening fits the first page to the stage's width on the next frame;
// while fit mode is on, the stage's width is followed (changes under 24 px ignored).
import { useCallback, useEffect, useRef, useState, type RefObject } from 'react';
import { fitScale, REFIT_WIDTH_STEP, zoomIn, zoomOut } from './layout';
import type { OpenedPdf } from './usePdfDocument';

function stageWidth(stage: HTMLElement): number {
  return stage.offsetWidth || stage.clientWidth;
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
      const width = stageWidth(el);
      lastWidth.current = width;
      setScale((current) => fitScale(width, firstWidth, current));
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
      setScale(zoomOut);
    },
    fitToWidth: () => {
      setFit(true);
      refit(stage.current);
    },
  };
}
