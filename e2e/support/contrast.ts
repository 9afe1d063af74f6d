// Contrast of colours as the page computes them (WCAG's relative luminance), for tests that check
// that a cue (a focus ring, the current tab's mark, a hairline) stands out from what is behind it.
import type { Locator } from 'playwright-core';

export interface Rgba {
  r: number;
  g: number;
  b: number;
  a: number;
}

const COLOUR = /rgba?\(\s*([\d.]+)[\s,]+([\d.]+)[\s,]+([\d.]+)(?:\s*[,/]\s*([\d.]+%?))?\s*\)/g;

function colours(text: string): Rgba[] {
  return [...text.matchAll(COLOUR)].map((match) => ({
    r: +match[1]!,
    g: +match[2]!,
    b: +match[3]!,
    a: match[4] === undefined ? 1 : match[4].endsWith('%') ? parseFloat(match[4]) / 100 : +match[4],
  }));
}

/** The `rgb()`/`rgba()` colour of a computed colour or border. */
export function parseColour(text: string): Rgba {
  const [first] = colours(text);
  if (!first) throw new Error(`no rgb colour in "${text}"`);
  return first;
}

/** The colours of a computed box shadow's visible layers (Tailwind adds transparent ones). */
export const visibleShadows = (text: string): Rgba[] => colours(text).filter((colour) => colour.a > 0);

/** The colour of the one visible layer of a computed box shadow. */
export function shadowColour(text: string): Rgba {
  const shown = visibleShadows(text);
  if (shown.length !== 1) throw new Error(`not one visible shadow in "${text}"`);
  return shown[0]!;
}

/** `top` painted over `bottom`. */
export function over(top: Rgba, bottom: Rgba): Rgba {
  const a = top.a + bottom.a * (1 - top.a);
  if (a === 0) return { r: 0, g: 0, b: 0, a: 0 };
  const mix = (t: number, b: number) => (t * top.a + b * bottom.a * (1 - top.a)) / a;
  return { r: mix(top.r, bottom.r), g: mix(top.g, bottom.g), b: mix(top.b, bottom.b), a };
}

function luminance({ r, g, b }: Rgba): number {
  const channel = (value: number) => {
    const c = value / 255;
    return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
  };
  return 0.2126 * channel(r) + 0.7152 * channel(g) + 0.0722 * channel(b);
}

/** The contrast ratio of two opaque colours, from 1 to 21. */
export function contrast(a: Rgba, b: Rgba): number {
  const [light, dark] = [luminance(a), luminance(b)].sort((x, y) => y - x);
  return (light! + 0.05) / (dark! + 0.05);
}

/**
 * The colour behind an element, or behind its outer edge with `outside`: the background colours
 * of it (unless outside) and its ancestors, painted over one another down to the first opaque one.
 * Textures are left out, as they are faint dots on the canvas colour.
 */
export async function backdrop(element: Locator, { outside = false } = {}): Promise<Rgba> {
  const layers = await element.evaluate((node, skipOwn) => {
    const colours: string[] = [];
    for (let at: Element | null = skipOwn ? node.parentElement : node; at; at = at.parentElement) {
      colours.push(getComputedStyle(at).backgroundColor);
    }
    return colours;
  }, outside);
  let colour: Rgba = { r: 255, g: 255, b: 255, a: 0 };
  for (const layer of layers) {
    colour = over(colour, parseColour(layer));
    if (colour.a >= 0.999) return colour;
  }
  return over(colour, { r: 255, g: 255, b: 255, a: 1 });
}
