// A small uncompressed grey-scale TIFF (baseline, one strip): what a scanner leaves behind,
// in a format browsers cannot show inline.
const ENTRY = 12;

export function scanTiff(width = 400, height = 300): Uint8Array {
  const pixels = width * height;
  const tags: [number, number, number, number][] = [
    // tag, type (3 short, 4 long, 5 rational), count, value or offset
    [256, 3, 1, width],
    [257, 3, 1, height],
    [258, 3, 1, 8],
    [259, 3, 1, 1],
    [262, 3, 1, 1],
    [273, 4, 1, 0],
    [277, 3, 1, 1],
    [278, 3, 1, height],
    [279, 4, 1, pixels],
    [282, 5, 1, 0],
    [283, 5, 1, 0],
    [296, 3, 1, 2],
  ];
  const ifdStart = 8;
  const ifdSize = 2 + tags.length * ENTRY + 4;
  const rationals = ifdStart + ifdSize;
  const stripStart = rationals + 16;
  const out = new Uint8Array(stripStart + pixels);
  const view = new DataView(out.buffer);
  out.set([0x49, 0x49, 42, 0]);
  view.setUint32(4, ifdStart, true);
  view.setUint16(ifdStart, tags.length, true);
  tags.forEach(([tag, type, count, value], i) => {
    const at = ifdStart + 2 + i * ENTRY;
    if (tag === 273) value = stripStart;
    if (tag === 282) value = rationals;
    if (tag === 283) value = rationals + 8;
    view.setUint16(at, tag, true);
    view.setUint16(at + 2, type, true);
    view.setUint32(at + 4, count, true);
    if (type === 3) view.setUint16(at + 8, value, true);
    else view.setUint32(at + 8, value, true);
  });
  // 150 dots per inch, both ways.
  for (const at of [rationals, rationals + 8]) {
    view.setUint32(at, 150, true);
    view.setUint32(at + 4, 1, true);
  }
  // Paper with ruled lines and a darker box where the sketch is.
  for (let y = 0; y < height; y++)
    for (let x = 0; x < width; x++) {
      const ruled = y % 24 === 0;
      const box = x > 60 && x < width - 60 && y > 80 && y < height - 60;
      out[stripStart + y * width + x] = ruled ? 150 : box ? 205 : 240;
    }
  return out;
}
