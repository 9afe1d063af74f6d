// Reads what the PDF viewer drew, through page expressions both engines run: pixels of a drawn
// page's canvas at points given in PDF units (origin bottom left, as the PDF places things).
export type Rgba = [number, number, number, number];

/** The page's canvas has been drawn. */
export const drawnPage = (page: number) =>
  `document.querySelector('[data-page-number="${page}"] canvas[data-drawn="true"]') !== null`;

/** The colours at the points of the drawn page, [r, g, b, a] each (the page 612 x 792 units). */
export const pixelsAt = (page: number, points: readonly (readonly [number, number])[]) => `(() => {
  const canvas = document.querySelector('[data-page-number="${page}"] canvas[data-drawn="true"]');
  const scale = canvas.width / 612;
  const context = canvas.getContext('2d');
  return ${JSON.stringify(points)}.map(([x, y]) =>
    Array.from(context.getImageData(Math.floor(x * scale), Math.floor((792 - y) * scale), 1, 1).data));
})()`;

/** The share of dark pixels in a box of the drawn page, in PDF units: [left, bottom, right, top]. */
export const darkShare = (page: number, [left, bottom, right, top]: readonly number[]) => `(() => {
  const canvas = document.querySelector('[data-page-number="${page}"] canvas[data-drawn="true"]');
  const scale = canvas.width / 612;
  const x = Math.floor(${left} * scale), y = Math.floor((792 - ${top}) * scale);
  const w = Math.ceil((${right} - ${left}) * scale), h = Math.ceil((${top} - ${bottom}) * scale);
  const data = canvas.getContext('2d').getImageData(x, y, w, h).data;
  let dark = 0;
  for (let i = 0; i < data.length; i += 4) if (data[i] + data[i + 1] + data[i + 2] < 300) dark += 1;
  return dark / (w * h);
})()`;

/** Whether a colour is within `tolerance` of another on every channel. */
export const near = ([r, g, b]: readonly number[], [er, eg, eb]: readonly number[], tolerance = 24) =>
  Math.abs(r! - er!) <= tolerance && Math.abs(g! - eg!) <= tolerance && Math.abs(b! - eb!) <= tolerance;
