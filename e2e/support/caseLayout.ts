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

// Laptop screens: what each page keeps in view at 1280 by 800 and 1366 by 768 (and still at 1920
// by 1080), read alike in both engines.

/** The sizes the layout checks run at: two laptops' screens and a wide one. */
export const SCREENS = [
  { width: 1280, height: 800 },
  { width: 1366, height: 768 },
  { width: 1920, height: 1080 },
] as const;

/** A box's edges, rounded. */
const EDGES = `(e) => { const r = e.getBoundingClientRect(); return { top: Math.round(r.top), bottom: Math.round(r.bottom), left: Math.round(r.left), right: Math.round(r.right) }; }`;
/** Whether a box lies whole inside another (a pixel of rounding allowed). */
const INSIDE = `(inner, outer) => inner.top >= outer.top - 1 && inner.bottom <= outer.bottom + 1 && inner.left >= outer.left - 1 && inner.right <= outer.right + 1`;
/** What of an element its scrolling ancestor shows: its box cut to the ancestor's client area. */
const SHOWN_BOX = `(e) => { const r = e.getBoundingClientRect(); return { top: r.top + e.clientTop, left: r.left + e.clientLeft, bottom: r.top + e.clientTop + e.clientHeight, right: r.left + e.clientLeft + e.clientWidth }; }`;

/**
 * The sidecar's conversation and its open source index: the conversation's height, and how many
 * of the index's entries (its document headings and its citations) its scrolling body shows whole.
 */
export const SIDECAR_SOURCES = `(() => {
  const index = document.querySelector('section[aria-label="Source index"]');
  const log = index?.closest('section[aria-label="Ask Velbrook"]')?.querySelector('[role="log"]');
  if (!index || !log) return null;
  const body = index.querySelector(':scope > div:last-child');
  const open = index.querySelector('button[aria-expanded]').getAttribute('aria-expanded') === 'true';
  const shown = (${SHOWN_BOX})(body);
  const whole = [...body.querySelectorAll('li > div > button, button[data-citation-key]')].filter((b) => (${INSIDE})((${EDGES})(b), shown)).length;
  return { log: Math.round(log.getBoundingClientRect().height), open, whole };
})()`;

/**
 * Asks the chat page two questions, one after the other answer, and opens the source index of
 * the second answer; resolves once it is open.
 */
export const CHAT_TWO_ANSWERS = `(async () => {
  const until = async (found) => { for (;;) { const value = found(); if (value) return value; await new Promise((done) => setTimeout(done, 50)); } };
  const answers = () => document.querySelectorAll('[role="log"] [data-message-id]').length;
  for (const question of ['How did the accident happen?', 'What injuries did the claimant suffer?']) {
    const field = await until(() => document.querySelector('textarea[aria-label="Question for Ask Velbrook"]'));
    const before = answers();
    Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, 'value').set.call(field, question);
    field.dispatchEvent(new Event('input', { bubbles: true }));
    field.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true, cancelable: true }));
    await until(() => answers() > before && [...document.querySelectorAll('button')].some((b) => b.textContent.trim() === 'Send'));
  }
  const toggle = await until(() => document.querySelector('section[aria-label="Source index"] button[aria-expanded="false"]'));
  toggle.click();
  await until(() => document.querySelector('section[aria-label="Source index"] button[aria-expanded="true"]'));
  return true;
})()`;

/**
 * How much of the chat's newest answer the conversation shows, against half the conversation's
 * height (or the whole answer, when shorter).
 */
export const NEWEST_ANSWER = `(() => {
  const log = document.querySelector('[role="log"]');
  const answers = log?.querySelectorAll('[data-message-id]') ?? [];
  const last = answers[answers.length - 1];
  if (!last) return null;
  const box = (${SHOWN_BOX})(log);
  const r = last.getBoundingClientRect();
  const shown = Math.max(0, Math.min(r.bottom, box.bottom) - Math.max(r.top, box.top));
  return { shown: Math.round(shown), fits: Math.round(Math.min(r.height, (box.bottom - box.top) / 2)) };
})()`;

/**
 * The PDF on show: whether its first drawn page fits the stage's width, and how far the toolbar's
 * last control keeps from the window's right edge (and whether anything of the toolbar is cut).
 */
export const PDF_FIT = `(() => {
  const stage = document.querySelector('[role="region"][aria-label="PDF pages"]');
  const page = stage?.querySelector('[data-page-number="1"] canvas[data-drawn="true"]');
  const bar = document.querySelector('[data-pdf-toolbar]');
  if (!page || !bar) return null;
  const shown = (${SHOWN_BOX})(stage);
  const controls = [...bar.querySelectorAll('button, a')].filter((c) => c.getClientRects().length > 0);
  const right = Math.max(...controls.map((c) => c.getBoundingClientRect().right));
  return {
    pageFits: (${INSIDE})((${EDGES})(page), { ...shown, top: -1e6, bottom: 1e6 }),
    toolbarMargin: Math.round(innerWidth - right),
    toolbarCut: bar.scrollWidth > bar.clientWidth + 1,
  };
})()`;

/**
 * The documents list beside the viewer: how many of its first rows (the table's or the folders') show whole in the
 * list's column, the height of each strip above the list, and whether the search field shows its
 * placeholder whole.
 */
export const LIST_BESIDE_VIEWER = `(() => {
  const column = document.querySelector('section[aria-label="Case documents"]');
  const shown = (${SHOWN_BOX})(column);
  const rows = [...column.querySelectorAll('tbody tr, [data-document-row], button[aria-expanded]:not(section[aria-label="File ingestion"] *, [data-document-row] *)')].filter((row) => (${INSIDE})((${EDGES})(row), shown)).length;
  const strips = ['[data-testid="canonical-intelligence-status"]', 'section[aria-label="File ingestion"]', 'section[aria-label="Upload documents"]']
    .map((s) => column.querySelector(s)).filter(Boolean).map((e) => Math.round(e.getBoundingClientRect().height));
  // The placeholder's text, set for a moment as the field's value (no input event, so the list
  // never hears of it), measured against the field's inner box. Fair to the empty field: both
  // engines keep the clear button's room there too, and clip the placeholder at its edge.
  const input = column.querySelector('input[aria-label="Search documents"]');
  input.value = input.placeholder;
  const placeholderFits = input.scrollWidth <= input.clientWidth;
  input.value = '';
  return { rows, strips, placeholderFits };
})()`;

/** Rows of the folders and timeline views whose name runs into their date (overlapping boxes). */
export const ROWS_INTO_DATES = `(() => {
  const rows = [...document.querySelectorAll('[data-document-row]')];
  if (rows.length === 0) return null;
  return rows.filter((row) => {
    const name = row.querySelector('button span[title], button span.truncate:last-child');
    const date = row.querySelector('.tabular-nums');
    if (!name || !date) return false;
    const a = name.getBoundingClientRect();
    const b = date.getBoundingClientRect();
    const overlap = a.right > b.left + 0.5 && a.left < b.right - 0.5 && a.bottom > b.top + 0.5 && a.top < b.bottom - 0.5;
    return overlap || name.scrollWidth > Math.ceil(a.width) + 1 && a.width < 40;
  }).map((row) => row.getAttribute('data-document-row'));
})()`;

/** The PDF stage's height, and the type corrector (when open) by whether it shows whole in the window. */
export const CORRECTOR = `(() => {
  const stage = document.querySelector('[role="region"][aria-label="PDF pages"]');
  const dialog = document.querySelector('[role="dialog"][aria-label="Correct document type"]');
  return {
    stage: stage ? Math.round(stage.getBoundingClientRect().height) : 0,
    dialogShown: dialog ? (${INSIDE})((${EDGES})(dialog), { top: 0, left: 0, bottom: innerHeight, right: innerWidth }) : null,
  };
})()`;

/**
 * The cases grid beside the assistant: which of the first case row's case name, hot flag and
 * "Open →" show whole in the grid's scrolling area, scrolled to either end; and the column headers
 * that are cut with no tooltip.
 */
export const GRID_EDGES = `(async () => {
  const table = document.querySelector('[role="table"][aria-label="Cases"]');
  const scroller = table.parentElement;
  const frame = () => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)));
  const row = table.querySelector('.cases-grid__case-row');
  const parts = { case: row.querySelector('[data-column="case"] span'), hot: row.querySelector('[data-column="hot"] button'), open: row.querySelector('[data-column="open"] a') };
  const seen = {};
  for (const left of [0, scroller.scrollWidth]) {
    scroller.scrollLeft = left;
    await frame();
    const shown = (${SHOWN_BOX})(scroller);
    for (const [name, element] of Object.entries(parts))
      if (element) seen[name + (left ? '@end' : '@start')] = (${INSIDE})((${EDGES})(element), shown);
  }
  scroller.scrollLeft = 0;
  const cut = [...table.querySelectorAll('[role="columnheader"] .truncate')]
    .filter((label) => label.scrollWidth > label.clientWidth && !label.closest('[title]'))
    .map((label) => label.textContent);
  return { scrolls: scroller.scrollWidth > scroller.clientWidth, seen, cut };
})()`;

/**
 * The report's run table: whether it scrolls sideways, its sideways scroll bar's thickness and
 * whether that bar lies in the window, and, scrolled sideways, how far its first column moved.
 */
export const REPORT_TABLE = `(async () => {
  const scroller = document.querySelector('[data-report-scroller]');
  const first = scroller.querySelector('tbody tr:first-child td:first-child');
  const frame = () => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)));
  const before = first.getBoundingClientRect().left;
  scroller.scrollLeft = 600;
  await frame();
  const moved = Math.round(first.getBoundingClientRect().left - before);
  const scrolled = scroller.scrollLeft;
  scroller.scrollLeft = 0;
  const bottom = scroller.getBoundingClientRect().bottom;
  return {
    scrolls: scroller.scrollWidth > scroller.clientWidth,
    scrolled,
    moved,
    bar: scroller.offsetHeight - scroller.clientHeight - scroller.clientTop * 2,
    barInWindow: bottom <= innerHeight,
  };
})()`;

/**
 * Characters of the page's text (and the agent guide's tab names) that no face draws: each drawn
 * into a canvas in its element's font and compared with a character no face has.
 */
export const MISSING_GLYPHS = `(async () => {
  await document.fonts.ready;
  const canvas = document.createElement('canvas');
  canvas.width = canvas.height = 48;
  const context = canvas.getContext('2d', { willReadFrequently: true });
  const draw = (font, text) => {
    context.clearRect(0, 0, 48, 48);
    context.font = '32px ' + font;
    context.fillText(text, 4, 36);
    return context.getImageData(0, 0, 48, 48).data.join(',');
  };
  const fonts = new Map();
  const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    const element = node.parentElement;
    if (!element || element.closest('script, style, noscript')) continue;
    const family = getComputedStyle(element).fontFamily;
    const chars = fonts.get(family) ?? new Set();
    for (const c of node.textContent) if (c.codePointAt(0) > 0x7e) chars.add(c);
    fonts.set(family, chars);
  }
  const missing = [];
  for (const [family, chars] of fonts) {
    for (const c of chars) await document.fonts.load('32px ' + family, c);
    const box = draw(family, '\\u0378');
    for (const c of chars) if (!/\\s/.test(c) && draw(family, c) === box) missing.push(c);
  }
  return [...new Set(missing)];
})()`;

/**
 * Elements of the page at least 200 px on each side that paint a blurred box shadow (a blur the
 * desktop window redraws on the page's main thread at every repaint under it).
 */
export const BLURRED_SHADOWS = `[...document.querySelectorAll('body *')].filter((e) => {
  const r = e.getBoundingClientRect();
  if (r.width < 200 || r.height < 200) return false;
  const shadow = getComputedStyle(e).boxShadow;
  if (!shadow || shadow === 'none') return false;
  return shadow.split(/,(?![^(]*\\))/).some((layer) => {
    const lengths = layer.replace(/rgba?\\([^)]*\\)|#[0-9a-f]+|inset/gi, '').trim().split(/\\s+/).map(parseFloat);
    return (lengths[2] ?? 0) > 0 && !/(rgba?\\([^)]*,\\s*0\\)|transparent)/.test(layer);
  });
}).map((e) => e.tagName + '.' + String(e.className).slice(0, 60))`;
