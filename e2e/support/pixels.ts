// Compares two renderings of the same page (the browser's and the desktop window's) within a
// tolerance: both are shrunk by averaging blocks of pixels first, so that the engines' own text
// antialiasing and hinting wash out while a differently drawn control, scroll bar or weight stays.
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import pixelmatch from 'pixelmatch';
import { PNG } from 'pngjs';

export interface Rect {
  x: number;
  y: number;
  width: number;
  height: number;
}

export const decodePng = (bytes: Buffer): PNG => PNG.sync.read(bytes);

/** The part of an image inside a rectangle (clipped to the image). */
export function crop(image: PNG, rect: Rect): PNG {
  const x0 = Math.max(0, Math.round(rect.x));
  const y0 = Math.max(0, Math.round(rect.y));
  const width = Math.min(image.width - x0, Math.round(rect.width));
  const height = Math.min(image.height - y0, Math.round(rect.height));
  const out = new PNG({ width, height });
  for (let y = 0; y < height; y++) {
    const from = ((y0 + y) * image.width + x0) * 4;
    image.data.copy(out.data, y * width * 4, from, from + width * 4);
  }
  return out;
}

/** The image made `factor` times smaller, each pixel the average of a block. */
export function shrink(image: PNG, factor: number): PNG {
  const width = Math.floor(image.width / factor);
  const height = Math.floor(image.height / factor);
  const out = new PNG({ width, height });
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) {
      const sum = [0, 0, 0, 0];
      for (let dy = 0; dy < factor; dy++) {
        for (let dx = 0; dx < factor; dx++) {
          const at = ((y * factor + dy) * image.width + x * factor + dx) * 4;
          for (let c = 0; c < 4; c++) sum[c]! += image.data[at + c]!;
        }
      }
      const to = (y * width + x) * 4;
      for (let c = 0; c < 4; c++) out.data[to + c] = Math.round(sum[c]! / (factor * factor));
    }
  }
  return out;
}

export interface Difference {
  /** The share of compared pixels that differ beyond the colour threshold, 0 to 1. */
  ratio: number;
  diff: PNG;
}

/**
 * How much two images differ after shrinking both by `factor`; they are compared over the size
 * they share. `threshold` is pixelmatch's colour distance (0 to 1) under which pixels count as equal.
 */
export function difference(a: PNG, b: PNG, { factor = 1, threshold = 0.1 } = {}): Difference {
  const shared = { x: 0, y: 0, width: Math.min(a.width, b.width), height: Math.min(a.height, b.height) };
  const left = shrink(crop(a, shared), factor);
  const right = shrink(crop(b, shared), factor);
  const diff = new PNG({ width: left.width, height: left.height });
  const differing = pixelmatch(left.data, right.data, diff.data, left.width, left.height, {
    threshold,
    includeAA: false,
  });
  return { ratio: differing / (left.width * left.height), diff };
}

/** Writes images under a folder, so a failing comparison can be looked at. */
export function keep(folder: string, images: Record<string, PNG>): void {
  mkdirSync(folder, { recursive: true });
  for (const [name, image] of Object.entries(images)) {
    writeFileSync(join(folder, `${name}.png`), PNG.sync.write(image));
  }
}
