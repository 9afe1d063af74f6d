import { readFileSync } from 'node:fs';
import { BRAND_IMAGES, innerMarkup, renderPng } from './brand-images';

const brandSvg = readFileSync('public/favicon.svg', 'utf8');

/** Width, height and colour type from a PNG's header chunk. */
function pngHeader(png: Buffer) {
  expect(png.subarray(1, 4).toString('latin1')).toBe('PNG');
  return { width: png.readUInt32BE(16), height: png.readUInt32BE(20), alpha: png[25] === 6 };
}

describe('brand images', () => {
  it.each(BRAND_IMAGES.map((image) => [image.file, image]))('%s renders at its size', (_file, image) => {
    const png = renderPng(image.compose(innerMarkup(brandSvg)), image.width, image.height);
    expect(pngHeader(png)).toMatchObject({ width: image.width, height: image.height });
  });

  it('fills the maskable and touch icons edge to edge, the plain icons keep their rounded corners', () => {
    const corner = (file: string) => {
      const image = BRAND_IMAGES.find((i) => i.file === file)!;
      return pngHeader(renderPng(image.compose(innerMarkup(brandSvg)), image.width, image.height)).alpha;
    };
    expect(corner('icon-512.png')).toBe(true);
    expect(corner('icon-maskable-512.png')).toBe(false);
    expect(corner('apple-touch-icon.png')).toBe(false);
  });

  it.each([
    ['<svg viewBox="0 0 64 64"><rect/></svg>', '<rect/>'],
    ['<?xml version="1.0"?>\n<svg\n  a="b">\n<g/>\n</svg>\n', '\n<g/>\n'],
  ])('takes the markup inside the root element of %j', (source, inner) => {
    expect(innerMarkup(source)).toBe(inner);
  });

  it('refuses a file without an svg root', () => {
    expect(() => innerMarkup('<html></html>')).toThrow('no <svg> root');
  });
});
