// The case page's layout as both engines draw it: page expressions that the browser's
// `page.evaluate` and the desktop window's `evaluate` run alike, and the actions that bring the
// states about.

/** Case 12 has a caption of 52 characters and a document whose PDF draws. */
export const CASE_PATH = '/cases/12';
export const DOCUMENT = 'Site Accident Report';
export const QUESTION = 'How did the accident happen?';

const LINES = `(element) => {
  const range = document.createRange();
  range.selectNodeContents(element);
  return new Set([...range.getClientRects()].map((rect) => Math.round(rect.top))).size;
}`;

/** The page heading: the caption, cut or not, and on how many lines; null until it shows in its face. */
export const CAPTION = `(() => {
  const heading = document.querySelector('main h1');
  if (!heading || document.fonts.status !== 'loaded') return null;
  return { whole: heading.scrollWidth <= heading.clientWidth, lines: (${LINES})(heading) };
})()`;

/**
 * The posture card's facts that are cut or take more than two lines, by their text; null until
 * they show in their own faces.
 */
export const FACTS = `(() => {
  const values = [...document.querySelectorAll('section[aria-label="Case Posture"] [data-fact-value]')];
  if (values.length === 0 || document.fonts.status !== 'loaded') return null;
  return values
    .filter((value) => value.scrollWidth > value.clientWidth + 1 || (${LINES})(value) > 2)
    .map((value) => value.textContent);
})()`;

/**
 * The tab row's top, how far the tab body is scrolled and whether it reached its end, and every
 * element between the page area and the tab body or the sidecar's body that could scroll: such
 * an element takes the tab row or the sidecar's header with it when the pointer scrolls on.
 */
export const PANES = `(() => {
  const main = document.querySelector('main');
  const body = main.querySelector('[role="tabpanel"]');
  const sidecar = main.querySelector('[aria-label="Case workspace sidecar"] > div:last-child');
  const movable = [];
  for (const start of [body, sidecar].filter(Boolean))
    for (let e = start.parentElement; e && e !== main; e = e.parentElement)
      if (e.scrollTop !== 0 || e.scrollHeight > e.clientHeight + 1)
        movable.push(e.tagName + '.' + e.className + ' ' + e.scrollHeight + '/' + e.clientHeight);
  return {
    rowTop: Math.round(main.querySelector('[role="tablist"]').getBoundingClientRect().top),
    scrolled: body.scrollTop,
    atEnd: body.scrollTop + body.clientHeight >= body.scrollHeight - 1,
    movable: [...new Set(movable)],
  };
})()`;

/** The documents table: each header's label on one line inside its cell, and the most lines a name takes. */
export const TABLE = `(() => {
  const table = document.querySelector('main table');
  const heads = [...table.querySelectorAll('thead th button')].map((label) => ({
    label: label.textContent,
    lines: (${LINES})(label),
    inside: label.getBoundingClientRect().right <= label.closest('th').getBoundingClientRect().right + 0.5,
  }));
  const names = [...table.querySelectorAll('tbody td:nth-child(2) span')].map((name) =>
    Math.round(name.getBoundingClientRect().height / parseFloat(getComputedStyle(name).lineHeight)),
  );
  return { heads, nameLines: Math.max(...names) };
})()`;

/** The sidecar's conversation and the source index under it, by height. */
export const THREAD = `(() => {
  const index = document.querySelector('section[aria-label="Source index"]');
  return {
    log: Math.round(document.querySelector('[role="log"]').getBoundingClientRect().height),
    index: Math.round(index.getBoundingClientRect().height),
    open: index.querySelector('button[aria-expanded]').getAttribute('aria-expanded') === 'true',
  };
})()`;

const until = (condition: string) =>
  `new Promise((done) => { const timer = setInterval(() => { if (${condition}) { clearInterval(timer); done(); } }, 50); })`;

const sendButton = `[...document.querySelectorAll('[aria-label="Case workspace sidecar"] button')].find((b) => b.textContent.trim() === 'Send')`;

/**
 * Asks the sidecar's assistant (the field's own setter and an input event, as React reads a
 * typed value, then Enter), waits for the answer and opens its source index.
 */
export const ASK_AND_OPEN_SOURCES = `(async () => {
  const find = () => document.querySelector('textarea[aria-label="Question for Ask Velbrook"]');
  await ${until('find()')};
  const field = find();
  Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, 'value').set.call(field, ${JSON.stringify(QUESTION)});
  field.dispatchEvent(new Event('input', { bubbles: true }));
  field.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true, cancelable: true }));
  await ${until(`document.querySelector('section[aria-label="Source index"]') && ${sendButton}`)};
  const toggle = document.querySelector('section[aria-label="Source index"] button[aria-expanded]');
  if (toggle.getAttribute('aria-expanded') !== 'true') toggle.click();
  return true;
})()`;

/**
 * Holds once the posture's first fact meets the tab body's top (or the body is at its end),
 * scrolling the tab body alone towards it when not: checked again and again, it follows what
 * loads above the facts until they rest there.
 */
export const FACTS_AT_TOP = `(() => {
  const fact = document.querySelector('section[aria-label="Case Posture"] [data-fact-value]');
  const body = document.querySelector('main [role="tabpanel"]');
  if (!fact || !body) return false;
  const off = fact.parentElement.getBoundingClientRect().top - body.getBoundingClientRect().top;
  const end = body.scrollTop + body.clientHeight >= body.scrollHeight - 1;
  if (Math.abs(off) <= 1 || (off > 0 && end)) return true;
  body.scrollTop += off;
  return false;
})()`;

/**
 * Opens the document from the documents table, scrolling the table's column down as a user
 * would until its row is drawn: the table draws only the rows near the view, and on a narrow
 * window the row starts below it.
 */
export const OPEN_FROM_TABLE = `(async () => {
  const find = () => [...document.querySelectorAll('main tbody button')].find((b) => b.textContent === ${JSON.stringify(DOCUMENT)});
  const column = () => {
    for (let e = document.querySelector('main table'); e; e = e.parentElement)
      if (e.scrollHeight > e.clientHeight + 1 && getComputedStyle(e).overflowY !== 'visible') return e;
  };
  for (;;) {
    const row = find();
    if (row) return (row.click(), true);
    const scroller = document.querySelector('main tbody tr') && column();
    if (scroller) scroller.scrollTop += scroller.clientHeight / 2;
    await new Promise((done) => setTimeout(done, 50));
  }
})()`;

/** The viewer beside the list has drawn the document's first page. */
export const VIEWER_DRAWN = `document.querySelector('main [data-page-number="1"] canvas[data-drawn="true"]') !== null`;
