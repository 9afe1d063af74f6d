// The document viewer in the real desktop window: the PDF library's module worker starts from
// the shell's own origin, pages draw in WebKitGTK, a cited passage is found and highlighted with
// its receipt beside it, the viewer moves between citations of one PDF (the 300-page transcript
// too) without opening it again, a corrected type shows as confirmed; and an upload's live trace
// follows it to the end.
import { execFile } from 'node:child_process';
import type { Server } from 'node:http';
import { promisify } from 'node:util';
import { documentPassages } from '../devbackend/src/seed/passages';
import { SPECIMEN_CASE_ID } from '../devbackend/src/seed/specimens';
import { seedState } from '../devbackend/src/store/state';
import type { DocumentRow } from '../devbackend/src/store/types';
import {
  fileCaseDocument,
  followProcessing,
  moveProcessing,
  requests,
  resetBackend,
} from './support/backend';
import { DesktopWindow, VirtualDisplay } from './support/desktopWindow';
import { foundInView, watchSettling, type Settling } from './support/highlightView';
import { LOW_PASSAGE_PAGES, LOW_PASSAGES_FILENAME, LOW_PASSAGES_QUESTION } from './support/lowPassages';
import { BACKEND } from './support/ports';
import { loginAnswer } from './support/session';
import { BOOK_CITED_PAGE, bookLine, settlingBookPdf, uploadPdf } from './support/settlingBook';
import { serveViewerHarness } from './support/viewerHarness';

const seed = seedState();
const records = seed.documents.find(
  (d) => d.case_id === SPECIMEN_CASE_ID && d.document_type === 'medical_record',
)!;
const report = seed.documents.find(
  (d) => d.case_id === SPECIMEN_CASE_ID && d.document_type === 'accident_report',
)!;
const transcript = seed.documents.find((d) => d.generated_transcript !== null)!;

let display: VirtualDisplay;
let window: DesktopWindow;
let harness: { url: string; server: Server };
beforeAll(async () => {
  harness = await serveViewerHarness();
  display = await VirtualDisplay.start();
  window = await DesktopWindow.launch(display);
});
afterAll(async () => {
  await window?.close();
  await display?.stop();
  harness?.server.close();
});
beforeEach(() => resetBackend());

const drawn = (n: number) =>
  `document.querySelector('[data-page-number="${n}"] canvas[data-drawn="true"]') !== null`;

test('the case sidecar draws a pinned PDF with the embedded worker', async () => {
  await window.signInAs('u-attorney', `/cases/${SPECIMEN_CASE_ID}?sidecar=preview&doc=${records.id}`);
  await window.waitFor(drawn(1));
  await expect
    .poll(() => window.evaluate<string>(`document.getElementById('documentviewer-title').textContent`))
    .toBe(records.filename);
  const content = await requests((r) => r.path === `/api/pipeline/document/${records.id}/content`);
  expect(content.map((r) => r.origin)).toEqual(['kestrin://localhost']);
});

/** The cases page, signed in, with the harness loaded. */
async function openHarness() {
  await window.signInAs('u-attorney', '/cases');
  await window.waitFor(`document.querySelector('[role="row"]') !== null`);
  await window.evaluate(
    `import(${JSON.stringify(harness.url)}).then((m) => { window.viewerHarness = m; return true; })`,
  );
}

/** The viewer at a citation of page 3. */
async function showCitedPassage() {
  await openHarness();
  const { quote, chunk_index } = (await documentPassages(records)).find((p) => p.page === 3)!;
  await window.evaluate(
    `(window.viewerHarness.showViewer(${JSON.stringify({
      documentId: records.id,
      evidenceCitation: { document_id: records.id, page: 3, quote, chunk_index },
    })}), true)`,
  );
  return quote;
}

test('opens a document at its cited passage and highlights it on its page', async () => {
  const quote = await showCitedPassage();
  const mark = `document.querySelector('[data-page-number] [data-highlight] mark')`;
  await window.waitFor(`${mark} !== null`);
  await expect.poll(() => window.evaluate<string>(`${mark}.textContent`)).toBe(quote);
  await expect
    .poll(() => window.evaluate<string>(`${mark}.closest('[data-page-number]').dataset.pageNumber`))
    .toBe('3');
  await window.waitFor(`document.body.innerText.includes('PDF highlight found on p.3')`);
  await window.waitFor(drawn(3));
});

test('shows the citation receipt beside the highlighted passage', async () => {
  await showCitedPassage();
  const receipt = `document.querySelector('aside[aria-label="Citation receipt"]')`;
  const show = `${receipt}?.querySelector('button[aria-label="Show evidence"]')`;
  await window.waitFor(`${show} != null`);
  await window.evaluate(`(${show}.click(), true)`);
  await window.waitFor(`${receipt}.textContent.includes('Passage matched')`);
  // Beside the pages, at the top of the viewer's body, between 300 and 360 px wide.
  const place = await window.evaluate<{ left: number; right: number; top: number; width: number }>(
    `(() => {
      const aside = ${receipt}.getBoundingClientRect();
      const preview = ${receipt}.previousElementSibling.getBoundingClientRect();
      return { left: aside.left, right: preview.right, top: aside.top - preview.top, width: aside.width };
    })()`,
  );
  expect(place.left).toBeGreaterThanOrEqual(place.right - 1);
  expect(Math.abs(place.top)).toBeLessThan(1);
  expect(place.width).toBeGreaterThanOrEqual(300);
  expect(place.width).toBeLessThanOrEqual(360);
  // The passage is highlighted on its page, and the receipt says so.
  await window.waitFor(`${receipt}.textContent.includes('found on p.3')`);
  await window.waitFor(`document.querySelector('[data-page-number="3"] [data-highlight] mark') !== null`);
  // The stored text holds the passage: its surroundings are on offer once it has loaded.
  await window.waitFor(`${receipt}.textContent.includes('Surrounding OCR text')`);
  const text = await window.evaluate<string>(`${receipt}.textContent`);
  expect(text).toContain(`Doc #${records.id}`);
  expect(text).toContain('readable passage');
}, 120_000);

test('stacks the receipt under a viewer 880 px wide and puts it beside one 1000 px wide', async () => {
  await openHarness();
  const { quote } = (await documentPassages(records)).find((p) => p.page === 3)!;
  const receipt = `document.querySelector('aside[aria-label="Citation receipt"]')`;
  const place = async (width: number) => {
    await window.evaluate(
      `(window.viewerHarness.showViewer(${JSON.stringify({
        documentId: records.id,
        mode: 'panel',
        frame: { width, height: 700 },
        evidenceCitation: { document_id: records.id, page: 3, quote },
      })}), true)`,
    );
    const show = `${receipt}?.querySelector('button[aria-label="Show evidence"]')`;
    await window.waitFor(`${show} != null`);
    await window.evaluate(`(${show}.click(), true)`);
    await window.waitFor(`${receipt}.textContent.includes('Passage matched')`);
    return window.evaluate<{ below: boolean; beside: boolean; width: number }>(
      `(() => {
        const aside = ${receipt}.getBoundingClientRect();
        const preview = ${receipt}.previousElementSibling.getBoundingClientRect();
        return {
          below: aside.top >= preview.bottom - 1,
          beside: aside.left >= preview.right - 1 && Math.abs(aside.top - preview.top) < 1,
          width: Math.round(aside.width),
        };
      })()`,
    );
  };
  expect(await place(880)).toEqual({ below: true, beside: false, width: 880 });
  expect(await place(1000)).toEqual({ below: false, beside: true, width: 320 });
}, 120_000);

/** The passages of a page as the assistant quotes them. */
async function quotesOn(doc: DocumentRow, page: number) {
  return (await documentPassages(doc)).filter((p) => p.page === page).map((p) => p.quote);
}

/** The line a page of the generated transcript opens with, which names its page. */
const transcriptLine = (page: number) =>
  `Turning to page ${page} of the record, exhibit ${page} is before you.`;

const mark = `document.querySelector('[data-page-number] [data-highlight] mark')`;
const receipt = `document.querySelector('aside[aria-label="Citation receipt"]')`;

/** Found on page n: the status, the boxes on that page over one of the passages, the receipt. */
async function highlightedOn(n: number, passages: string[]) {
  await window.waitFor(
    `[...document.querySelectorAll('[role="status"]')].some((s) => s.textContent === 'PDF highlight found on p.${n}')`,
  );
  await window.waitFor(`${mark}?.closest('[data-page-number]').dataset.pageNumber === '${n}'`);
  expect(passages).toContain(await window.evaluate<string>(`${mark}.textContent`));
  const show = `${receipt}?.querySelector('button[aria-label="Show evidence"]')`;
  await window.waitFor(`${show} != null`);
  await window.evaluate(`(${show}.click(), true)`);
  await window.waitFor(
    `[...${receipt}.querySelectorAll('[aria-label="Evidence quality"] dd')].some((d) => d.textContent === 'found on p.${n}')`,
  );
}

const contentReads = (doc: DocumentRow) =>
  requests((r) => r.path === `/api/pipeline/document/${doc.id}/content`);

test('moves between two citations of one PDF from the source index and the chips, opening it once; to another document and back; after a reload', async () => {
  await window.signInAs('u-attorney', `/cases/${SPECIMEN_CASE_ID}?sidecar=ask`);
  const side = `document.querySelector('[aria-label="Case workspace sidecar"]')`;
  const button = (text: string) =>
    `[...${side}.querySelectorAll('button')].find((b) => b.textContent.trim() === '${text}')`;
  const box = `${side}.querySelector('textarea[aria-label="Question for Ask Velbrook"]')`;
  const ask = async () => {
    await window.waitFor(`${box}`);
    await window.evaluate(`(${button('Full')}.click(), true)`);
    await window.evaluate(
      `(Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, 'value').set.call(${box}, 'What injuries did the claimant suffer?'), ${box}.dispatchEvent(new Event('input', { bubbles: true })), true)`,
    );
    await window.waitFor(`${box}.value !== ''`);
    await window.evaluate(`(${button('Send')}.click(), true)`);
  };
  const chip = (doc: DocumentRow, n: number) =>
    `[...${side}.querySelectorAll('button[data-doc-id="${doc.id}"]')].find((b) => b.textContent.endsWith('p.${n}'))`;
  const source = (n: number) =>
    `${side}.querySelector('[data-citation-key^="${records.id}:"][data-citation-key$=":${n}"]')`;
  const click = async (target: string) => {
    await window.waitFor(`${target}`);
    await window.evaluate(`(${target}.click(), true)`);
  };

  await ask();
  await click(chip(records, 3));
  await highlightedOn(3, await quotesOn(records, 3));
  await click(source(2));
  await highlightedOn(2, await quotesOn(records, 2));
  await click(source(3));
  await highlightedOn(3, await quotesOn(records, 3));
  await click(chip(records, 2));
  await highlightedOn(2, await quotesOn(records, 2));
  // One opening throughout: the bytes were fetched once.
  expect(await contentReads(records)).toHaveLength(1);

  // Another document opens anew, and so does the first again.
  await click(chip(report, 1));
  await highlightedOn(1, await quotesOn(report, 1));
  await click(source(3));
  await highlightedOn(3, await quotesOn(records, 3));
  expect(await contentReads(records)).toHaveLength(2);

  // After a reload, the same question and citations in the new page.
  await window.evaluate('(window.beforeReload = true, location.reload(), true)');
  await window.waitFor(`!window.beforeReload && document.readyState === 'complete' && ${box} !== null`);
  await ask();
  await click(chip(records, 3));
  await highlightedOn(3, await quotesOn(records, 3));
  await click(source(2));
  await highlightedOn(2, await quotesOn(records, 2));
  expect(await contentReads(records)).toHaveLength(3);
  expect(
    await window.evaluate<boolean>(`document.body.innerText.includes('could not be rendered safely')`),
  ).toBe(false);
}, 240_000);

test('draws the cited page of the 300-page transcript first and moves within it', async () => {
  await openHarness();
  await window.evaluate(`(() => {
    window.drawnPages = [];
    new MutationObserver((changes) => {
      for (const change of changes)
        if (change.target.dataset.drawn === 'true')
          window.drawnPages.push(Number(change.target.closest('[data-page-number]').dataset.pageNumber));
    }).observe(document.body, { subtree: true, attributes: true, attributeFilter: ['data-drawn'] });
    return true;
  })()`);
  const show = (n: number) =>
    window.evaluate(
      `(window.viewerHarness.showViewer(${JSON.stringify({
        documentId: transcript.id,
        evidenceCitation: { document_id: transcript.id, page: n, quote: transcriptLine(n) },
      })}), true)`,
    );
  await show(250);
  await highlightedOn(250, [transcriptLine(250)]);
  const opened = await window.evaluate<number[]>('window.drawnPages');
  expect(opened[0]).toBe(250);
  expect(opened).not.toContain(1);
  await show(3);
  await highlightedOn(3, [transcriptLine(3)]);
  await show(250);
  await highlightedOn(250, [transcriptLine(250)]);
  expect(await contentReads(transcript)).toHaveLength(1);
}, 180_000);

/** The window's client area resized to this size for the body, then back to what it was. */
async function atWindowSize(width: number, height: number, body: () => Promise<void>) {
  const env = { ...process.env, ...display.env };
  const xdotool = (...args: string[]) =>
    promisify(execFile)('xdotool', args, { env }).then(({ stdout }) => stdout.trim());
  const id = (await xdotool('search', '--onlyvisible', '--name', 'velbrook')).split('\n')[0]!;
  const before = await window.evaluate<{ width: number; height: number }>(
    '({ width: innerWidth, height: innerHeight })',
  );
  const resize = async (w: number, h: number) => {
    await xdotool('windowsize', '--sync', id, String(w), String(h));
    await window.waitFor(`innerWidth === ${w} && innerHeight === ${h}`);
  };
  await resize(width, height);
  try {
    await body();
  } finally {
    await resize(before.width, before.height);
  }
}

test.each([
  [1280, 800],
  [1920, 1080],
])(
  'brings a passage low on its page into the pane once found, in the split view and the reading layout, at %i x %i',
  async (width, height) => {
    const { document_id: id } = await fileCaseDocument(
      SPECIMEN_CASE_ID,
      LOW_PASSAGES_FILENAME,
      LOW_PASSAGE_PAGES,
    );
    await atWindowSize(width, height, async () => {
      await window.signInAs('u-attorney', `/cases/${SPECIMEN_CASE_ID}?sidecar=ask&doc=${id}`);
      const side = `document.querySelector('[aria-label="Case workspace sidecar"]')`;
      const button = (scope: string, text: string) =>
        `[...${scope}.querySelectorAll('button')].find((b) => b.textContent.trim() === '${text}')`;
      const box = `${side}.querySelector('textarea[aria-label="Question for Ask Velbrook"]')`;
      await window.waitFor(`${box}`);
      await window.evaluate(`(${button(side, 'Full')}.click(), true)`);
      await window.evaluate(
        `(Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, 'value').set.call(${box}, ${JSON.stringify(LOW_PASSAGES_QUESTION)}), ${box}.dispatchEvent(new Event('input', { bubbles: true })), true)`,
      );
      await window.waitFor(`${box}.value !== ''`);
      await window.evaluate(`(${button(side, 'Send')}.click(), true)`);
      const chip = (n: number) =>
        `[...${side}.querySelectorAll('button[data-doc-id="${id}"]')].find((b) => b.textContent.endsWith('p.${n}'))`;
      for (const [layout, n] of [
        ['Split', 1],
        ['Reading', 2],
        ['Split', 1],
      ] as const) {
        await window.waitFor(chip(n));
        await window.evaluate(`(${button('document', layout)}?.click(), true)`);
        const inView = await window.evaluate<boolean>(
          `(() => { const found = ${foundInView(n)}; ${chip(n)}.click(); return found; })()`,
        );
        expect(inView, `${layout}, p.${n}`).toBe(true);
      }
    });
  },
  240_000,
);

test('keeps a passage of a 300-page PDF in view while the pages above it settle, unless the reader scrolls away', async () => {
  const id = await uploadPdf(SPECIMEN_CASE_ID, 'The Long Record.pdf', await settlingBookPdf());
  await openHarness();
  const show = (props: object) => `(window.viewerHarness.showViewer(${JSON.stringify(props)}), true)`;
  const cite = {
    documentId: id,
    mode: 'panel',
    frame: { width: 900, height: 520 },
    evidenceCitation: { document_id: id, page: BOOK_CITED_PAGE, quote: bookLine(BOOK_CITED_PAGE) },
  };
  const watch = (scrollAway: boolean) =>
    window.evaluate<Settling>(
      `(() => { const watched = ${watchSettling(BOOK_CITED_PAGE, { scrollAway })}; ${show(cite)}; return watched; })()`,
    );
  const kept = await watch(false);
  expect(kept.grew).toBeGreaterThan(0);
  expect(kept).toMatchObject({ atFound: true, outOfView: 0, inViewAtEnd: true });

  // Opened anew, and the reader scrolls up at once: the growing pages do not pull them back.
  await window.evaluate(show({ documentId: records.id }));
  await window.waitFor(
    `document.getElementById('documentviewer-title')?.textContent === ${JSON.stringify(records.filename)}`,
  );
  const left = await watch(true);
  expect(left.grew).toBeGreaterThan(0);
  expect(left).toMatchObject({ atFound: true, inViewAtEnd: false });
}, 180_000);

test('shows a corrected document by its confirmed type, the classified one kept beside it', async () => {
  const token = (await loginAnswer('u-attorney')).access_token as string;
  const corrected = await fetch(`${BACKEND}/api/pipeline/document/${records.id}/type`, {
    method: 'PATCH',
    headers: { authorization: `Bearer ${token}`, 'content-type': 'application/json' },
    body: JSON.stringify({ document_type: 'msj_affirmation', source: 'correct' }),
  });
  expect(corrected.status).toBe(200);
  await window.signInAs('u-attorney', `/cases/${SPECIMEN_CASE_ID}?tab=Documents`);
  const folders = `[...document.querySelectorAll('button[aria-expanded]')]`;
  const folder = `${folders}.find((b) => b.textContent.startsWith('Motion Practice'))`;
  await window.waitFor(`${folder}`);
  // Filed under the confirmed type's family, no longer under the classified one.
  expect(
    await window.evaluate<boolean>(`${folders}.some((b) => b.textContent.startsWith('Medical Records'))`),
  ).toBe(false);
  await window.evaluate(`(${folder}.click(), true)`);
  const row = `document.querySelector('[data-document-row="${records.id}"]')`;
  await window.waitFor(`${row}?.textContent.includes('MSJ — Affirmation')`);
  await window.evaluate(`(${row}.querySelector('button').click(), true)`);
  await window.waitFor(
    `document.querySelector('section[aria-label="Document viewer"] footer')?.textContent.includes('Currently: MSJ — Affirmation · Motion Practice')`,
  );
});

test('follows an uploaded document’s trace until it is complete', async () => {
  const { document_id: id } = await followProcessing(SPECIMEN_CASE_ID, { filename: 'Site safety plan.pdf' });
  await moveProcessing(id, 'grok_triage');
  await openHarness();
  await window.evaluate(`(window.viewerHarness.showTraceCard({ documentId: ${id} }), true)`);
  const marks = `Array.from(document.querySelectorAll('[data-step]'), (s) => s.dataset.mark).join(' ')`;
  await window.waitFor(`${marks} === 'done done done active idle idle'`);
  await moveProcessing(id, 'complete');
  // The next poll, 3 s on, finds it complete.
  await window.waitFor(`${marks} === 'done done done done done done'`);
  await expect
    .poll(() => window.evaluate<string>(`document.querySelector('[data-testid="trace-status"]').textContent`))
    .toBe('complete');
});
