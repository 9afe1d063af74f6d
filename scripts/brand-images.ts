// Build step: the touch and app icons and the link-preview image, rendered from our one
// brand SVG (public/favicon.svg) with rsvg-convert (Debian's librsvg2-bin).
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import type { Plugin } from 'vite';

/** The tile colour of the brand SVG, used where an image must fill its whole square. */
const TILE = '#16161a';

interface BrandImage {
  file: string;
  width: number;
  height: number;
  /** The SVG to render, given the inner markup of the brand SVG (a 64 x 64 view box). */
  compose: (tile: string) => string;
}

const svg = (width: number, height: number, body: string) =>
  `<svg xmlns="http://www.w3.org/2000/svg" width="${width}" height="${height}" viewBox="0 0 ${width} ${height}">${body}</svg>`;

const tileAt = (tile: string, x: number, y: number, size: number) =>
  `<svg x="${x}" y="${y}" width="${size}" height="${size}" viewBox="0 0 64 64">${tile}</svg>`;

/** Square, full-bleed: the platform cuts its own shape, so the glyph keeps to the safe zone. */
const fullBleed = (size: number, glyphShare: number) => (tile: string) => {
  const inner = size * glyphShare;
  return svg(
    size,
    size,
    `<rect width="${size}" height="${size}" fill="${TILE}"/>${tileAt(tile, (size - inner) / 2, (size - inner) / 2, inner)}`,
  );
};

export const BRAND_IMAGES: readonly BrandImage[] = [
  {
    file: 'icon-192.png',
    width: 192,
    height: 192,
    compose: (tile) => svg(192, 192, tileAt(tile, 0, 0, 192)),
  },
  {
    file: 'icon-512.png',
    width: 512,
    height: 512,
    compose: (tile) => svg(512, 512, tileAt(tile, 0, 0, 512)),
  },
  { file: 'icon-maskable-512.png', width: 512, height: 512, compose: fullBleed(512, 0.78) },
  { file: 'apple-touch-icon.png', width: 180, height: 180, compose: fullBleed(180, 0.92) },
  {
    file: 'og-velbrook.png',
    width: 1200,
    height: 630,
    compose: (tile) =>
      svg(
        1200,
        630,
        `<defs><pattern id="dots" width="22" height="22" patternUnits="userSpaceOnUse"><circle cx="11" cy="11" r="1.25" fill="rgba(15,23,42,0.08)"/></pattern></defs>` +
          `<rect width="1200" height="630" fill="#ffffff"/><rect width="1200" height="630" fill="url(#dots)"/>` +
          tileAt(tile, 480, 195, 240),
      ),
  },
];

/** The markup inside the brand SVG's root element. */
export function innerMarkup(source: string): string {
  const open = /<svg\b[^>]*>/i.exec(source);
  const close = source.lastIndexOf('</svg>');
  if (!open || close < open.index) throw new Error('the brand SVG has no <svg> root element');
  return source.slice(open.index + open[0].length, close);
}

export function renderPng(svgText: string, width: number, height: number): Buffer {
  try {
    return execFileSync(
      'rsvg-convert',
      ['--format', 'png', '--width', String(width), '--height', String(height)],
      {
        input: svgText,
        maxBuffer: 32 * 1024 * 1024,
      },
    );
  } catch (error) {
    const missing = (error as NodeJS.ErrnoException).code === 'ENOENT';
    throw new Error(
      missing
        ? 'rsvg-convert was not found: install the Debian package librsvg2-bin (see scripts/apt-packages.txt)'
        : `rsvg-convert failed: ${(error as Error).message}`,
    );
  }
}

export function brandImages(sourcePath = 'public/favicon.svg'): Plugin {
  const render = (image: BrandImage) =>
    renderPng(
      image.compose(innerMarkup(readFileSync(resolve(sourcePath), 'utf8'))),
      image.width,
      image.height,
    );
  return {
    name: 'brand-images',
    configureServer(server) {
      server.middlewares.use((request, response, next) => {
        const image = BRAND_IMAGES.find((candidate) => request.url === `/${candidate.file}`);
        if (!image) return next();
        response.setHeader('Content-Type', 'image/png');
        response.end(render(image));
      });
    },
    generateBundle() {
      for (const image of BRAND_IMAGES)
        this.emitFile({ type: 'asset', fileName: image.file, source: render(image) });
    },
  };
}
