// The document viewer in the real desktop window: the PDF library's module worker starts from
// the shell's own origin, pages draw in WebKitGTK, and a cited passage is found and highlighted.
import type { Server } from 'node:http';
import { documentPassages } from '../devbackend/src/seed/passages';
import { SPECIMEN_CASE_ID } from '../devbackend/src/seed/specimens';
import { seedState } from '../devbackend/src/store/state';
import { requests, resetBackend } from './support/backend';
import { DesktopWindow, VirtualDisplay } from './support/desktopWindow';
import { serveViewerHarness } from './support/viewerHarness';

const seed = seedState();
const records = seed.documents.find(
  (d) => d.case_id === SPECIMEN_CASE_ID && d.document_type === 'medical_record',
)!;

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
  await window.waitFor(drawn(1), 30_000);
  expect(await window.evaluate<string>(`document.getElementById('documentviewer-title').textContent`)).toBe(
    records.filename,
  );
  const content = await requests((r) => r.path === `/api/pipeline/document/${records.id}/content`);
  expect(content.map((r) => r.origin)).toEqual(['kestrin://localhost']);
});

test('opens a document at its cited passage and highlights it on its page', async () => {
  await window.signInAs('u-attorney', '/cases');
  await window.waitFor(`document.querySelector('[role="row"]') !== null`);
  const { quote } = (await documentPassages(records)).find((p) => p.page === 3)!;
  await window.evaluate(
    `import(${JSON.stringify(harness.url)}).then((m) => { window.viewerHarness = m; return true; })`,
  );
  await window.evaluate(
    `(window.viewerHarness.showViewer(${JSON.stringify({
      documentId: records.id,
      evidenceCitation: { document_id: records.id, page: 3, quote },
    })}), true)`,
  );
  const mark = `document.querySelector('[data-page-number] [data-highlight] mark')`;
  await window.waitFor(`${mark} !== null`, 30_000);
  expect(await window.evaluate<string>(`${mark}.textContent`)).toBe(quote);
  expect(await window.evaluate<string>(`${mark}.closest('[data-page-number]').dataset.pageNumber`)).toBe('3');
  await window.waitFor(`document.body.innerText.includes('PDF highlight found on p.3')`);
  await window.waitFor(drawn(3));
});
