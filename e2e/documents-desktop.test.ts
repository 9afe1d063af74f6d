// The Documents tab in the real desktop window (WebKitGTK, on the shell's own origin): the tab
// lists a case's documents, narrows them by the search in the address, and opens one beside
// the list with its pages drawn.
import { seedState } from '../devbackend/src/store/state';
import { requests, resetBackend } from './support/backend';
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
