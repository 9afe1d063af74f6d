// Page scripts (for the browser and the desktop window alike) that tell whether a found passage
// is where the reader can see it: the first highlight box whole inside the PDF stage's visible
// rectangle, read in the same task that first finds the status saying it was found, and frame
// by frame while the pages above it settle to their own heights.

/** The first highlight box stands whole inside the stage's visible rectangle (an expression). */
export const FIRST_BOX_IN_VIEW = `(() => {
  const stage = document.querySelector('[aria-label="PDF pages"]');
  const box = stage && stage.querySelector('[data-highlight] > div');
  if (!stage || !box) return false;
  const s = stage.getBoundingClientRect();
  const b = box.getBoundingClientRect();
  const top = s.top + stage.clientTop;
  const left = s.left + stage.clientLeft;
  return b.height > 0 && b.top >= top && b.bottom <= top + stage.clientHeight &&
    b.left >= left && b.right <= left + stage.clientWidth;
})()`;

/**
 * Resolves, as soon as a status reads "PDF highlight found on p.<page>", with whether the first
 * box is in view at that moment (the frame that says found shows it, or it does not).
 */
export const foundInView = (page: number) => `new Promise((resolve) => {
  const wanted = 'PDF highlight found on p.${page}';
  const check = () => {
    if (![...document.querySelectorAll('[role="status"]')].some((s) => s.textContent === wanted)) return false;
    watch.disconnect();
    resolve(${FIRST_BOX_IN_VIEW});
    return true;
  };
  const watch = new MutationObserver(check);
  if (!check()) watch.observe(document, { subtree: true, childList: true, characterData: true });
})`;

export interface Settling {
  /** The first box was in view when the status first said found. */
  atFound: boolean;
  /** Frames watched from then, and of them those in which the first box was not (whole) in view. */
  frames: number;
  outOfView: number;
  /** Frames in which some page above the cited one changed height. */
  grew: number;
  inViewAtEnd: boolean;
}

/**
 * From the moment a status says the passage was found on the cited page, watches frame by frame
 * until every page but the first stands as tall as the cited one (the book's pages are all one
 * size but the first); `scrollAway` then at once scrolls the stage up a few screens, as a reader
 * would with the wheel.
 */
export const watchSettling = (
  cited: number,
  { scrollAway = false } = {},
) => `${foundInView(cited)}.then((atFound) => new Promise((resolve) => {
  const stage = document.querySelector('[aria-label="PDF pages"]');
  const boxes = () => [...stage.querySelectorAll('[data-page-number]')];
  const heights = () => boxes().slice(1, ${cited - 1}).map((b) => b.offsetHeight).join();
  if (${scrollAway}) {
    stage.dispatchEvent(new WheelEvent('wheel', { bubbles: true, deltaY: -3 * stage.clientHeight }));
    stage.scrollTop -= 3 * stage.clientHeight;
  }
  const seen = { atFound, frames: 0, outOfView: 0, grew: 0, inViewAtEnd: false };
  let last = heights();
  const frame = () => {
    seen.frames += 1;
    if (!${FIRST_BOX_IN_VIEW}) seen.outOfView += 1;
    const now = heights();
    if (now !== last) seen.grew += 1;
    last = now;
    const tall = boxes()[${cited - 1}].offsetHeight;
    if (boxes().slice(1).every((b) => b.offsetHeight === tall)) {
      seen.inViewAtEnd = ${FIRST_BOX_IN_VIEW};
      resolve(seen);
    } else requestAnimationFrame(frame);
  };
  frame();
}))`;
