// The Documents tab in the real desktop window (WebKitGTK, on the shell's own origin): the tab
// lists a case's documents, narrows them by the search in the address, and opens one beside
// the list with its pages drawn; an outage in the middle of an upload batch leaves the case and
// the panel, and the files that did not go through are sent again once the service is back.
import { PDFDocument } from 'pdf-lib';
import { seedState } from '../devbackend/src/store/state';
import {
  addFault,
  advanceWorkflows,
  clearFaults,
  holdWorkflows,
  requests,
  resetBackend,
  storedUploads,
} from './support/backend';
import { desktopSessionForFile } from './support/desktopSession';
import { type DesktopWindow, LOCAL_ORIGIN } from './support/desktopWindow';

const osha = seedState().documents.find((d) => d.case_id === 12 && d.filename.startsWith('OSHA Citation'))!;

const desktop = desktopSessionForFile();
let window: DesktopWindow;
beforeAll(() => {
  window = desktop.window;
});
beforeEach(() => resetBackend());

const rows = `[...document.querySelectorAll('table tbody tr[data-index]')]`;
const viewer = `document.querySelector('section[aria-label="Document viewer"]')`;

test('lists the documents, searches them through the address and opens one beside the list', async () => {
  await window.signInAs('u-attorney', '/cases/12?tab=Documents&docs_view=list');
  await window.waitFor(`${rows}.length > 1`);
  await window.evaluate(`(() => {
    const field = document.querySelector('input[aria-label="Search documents"]');
    const set = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set;
    set.call(field, 'osha');
    field.dispatchEvent(new Event('input', { bubbles: true }));
    return true;
  })()`);
  await window.waitFor(
    `${rows}.length === 1 && new URL(location.href).searchParams.get('docs_query') === 'osha'`,
  );
  await window.evaluate(`${rows}[0].querySelector('td:nth-child(2) button').click()`);
  await window.waitFor(
    `${viewer}?.querySelector('[data-page-number="1"] canvas[data-drawn="true"]') != null`,
  );
  await expect
    .poll(() => window.evaluate<string>(`document.getElementById('documentviewer-title').textContent`))
    .toBe(osha.filename);
  // The list stays beside the viewer.
  expect(await window.evaluate<number>(`${rows}.length`)).toBe(1);
  const content = await requests((r) => r.path === `/api/pipeline/document/${osha.id}/content`);
  expect(content.map((r) => r.origin)).toEqual([LOCAL_ORIGIN]);
});

/** A small PDF that opens, its own bytes each time, as base64. */
async function pdfBase64(name: string): Promise<string> {
  const doc = await PDFDocument.create({ updateMetadata: false });
  doc.addPage().drawText(`${name}: ${Math.random().toString(36).slice(2)}`);
  return Buffer.from(await doc.save()).toString('base64');
}

test('keeps the case and the upload panel through an outage in a batch, and sends the failed files again after it', async () => {
  await holdWorkflows();
  await window.signInAs('u-attorney', '/cases/12?tab=Documents');
  const panel = `document.querySelector('section[aria-label="Upload documents"]')`;
  const summary = `(${panel}?.querySelector('[role="status"]')?.textContent ?? '')`;
  const line = (name: string) =>
    `([...(${panel}?.querySelectorAll('li') ?? [])].find((li) => li.textContent.includes(${JSON.stringify(name)}))?.textContent ?? '')`;
  const notice = `[...document.querySelectorAll('[role="alert"]')].find((a) => a.textContent.startsWith('Showing the case as last loaded.'))`;
  const button = (scope: string, name: string) =>
    `[...(${scope}?.querySelectorAll('button') ?? [])].find((b) => b.textContent.trim() === ${JSON.stringify(name)})`;
  const names = ['Window Outage 1.pdf', 'Window Outage 2.pdf', 'Window Outage 3.pdf', 'Window Outage 4.pdf'];
  const files = await Promise.all(names.map(async (name) => [name, await pdfBase64(name)]));
  await window.waitFor(`${button(panel, 'Add source')}`);
  // The first upload goes through; after it a proxy answers for the service that is down. (A small
  // file is sent whole before a dropped connection shows, and that one may yet be stored.)
  await addFault({ method: 'POST', path: '/api/pipeline/upload', count: 1 });
  await addFault({
    method: 'POST',
    path: '/api/pipeline/upload',
    status: 503,
    body: '<h1>Service Unavailable</h1>',
  });
  await window.evaluate(`(() => {
    const input = document.querySelector('[data-testid="upload-file-input"]');
    const files = new DataTransfer();
    for (const [name, base64] of ${JSON.stringify(files)})
      files.items.add(new File([Uint8Array.from(atob(base64), (c) => c.charCodeAt(0))], name, { type: 'application/pdf' }));
    input.files = files.files;
    input.dispatchEvent(new Event('change', { bubbles: true }));
    return true;
  })()`);
  await window.waitFor(`${line(names[0]!)}.includes('Processing')`);
  // Nor the case, which the page reads again once the stored file is through.
  await addFault({ path: '/api/cases/12*', drop: true });
  await advanceWorkflows(6_000);
  await window.waitFor(`${summary}.includes('1 document uploaded · 3 uploads failed')`);
  for (const name of names.slice(1)) await window.waitFor(`${line(name)}.includes('Upload error: 503')`);
  await window.waitFor(`${notice}`);
  expect(await window.evaluate(`document.body.innerText.includes('This case failed to load')`)).toBe(false);

  await clearFaults();
  await window.evaluate(`(${button(notice, 'Retry')}.click(), true)`);
  await window.waitFor(`!${notice}`);
  await window.evaluate(`(${button(panel, 'Retry 3 failed uploads')}.click(), true)`);
  for (const name of names.slice(1)) {
    await window.waitFor(`${line(name)}.includes('Processing')`);
    await advanceWorkflows(6_000);
  }
  await window.waitFor(`${summary}.includes('4 documents uploaded')`);
  expect((await storedUploads()).map((u) => u.filename).sort()).toEqual(names);
});
