// The Docket tab in the real desktop window (WebKitGTK, on the shell's own origin): the docket
// loads, an acquisition is confirmed and followed by the poller until its document is stored.
import { advanceWorkflows, holdWorkflows, requests, resetBackend } from './support/backend';
import { desktopSessionForFile } from './support/desktopSession';
import type { DesktopWindow } from './support/desktopWindow';

const desktop = desktopSessionForFile();
let window: DesktopWindow;
beforeAll(() => {
  window = desktop.window;
});
beforeEach(async () => {
  await resetBackend();
  await holdWorkflows();
});

const rowOf = (title: string) =>
  `[...document.querySelectorAll('ul[aria-label="Docket entries"] > li')].find((li) => li.textContent.includes(${JSON.stringify(title)}))`;
const buttonIn = (scope: string, name: string) =>
  `[...(${scope})?.querySelectorAll('button') ?? []].find((b) => b.textContent.trim() === ${JSON.stringify(name)})`;
const notice = (heading: string) =>
  `document.querySelector('section[aria-label=${JSON.stringify(heading)}]')`;

test('loads the docket and follows a confirmed acquisition to its stored document', async () => {
  await window.signInAs('u-attorney', '/cases/12?tab=Docket');
  const row = rowOf('DEMAND FOR VERIFIED BILL OF PARTICULARS');
  await window.waitFor(buttonIn(row, 'Acquire'));
  // The mirror's artwork is an embedded image the window draws too.
  await window.waitFor(`document.querySelector('img[alt="UniCourt"]')?.naturalWidth > 0`);

  await window.evaluate(`${buttonIn(row, 'Acquire')}.click()`);
  const dialog = `document.querySelector('[role="dialog"]')`;
  await window.waitFor(`${dialog}?.textContent.includes('Acquire UniCourt document?')`);
  await window.evaluate(`${buttonIn(dialog, 'Acquire document')}.click()`);
  await window.waitFor(
    `${notice('Downloading docket document')}?.textContent.includes('Durable workflow accepted.')`,
  );
  await expect.poll(() => window.evaluate<boolean>(`${dialog} === null`)).toBe(true);

  await advanceWorkflows(6_000);
  await window.waitFor(`${notice('Docket document acquired')}?.textContent.includes('as document #')`);
  await window.waitFor(buttonIn(row, 'Open doc'));
  const acquired = await requests((r) => r.method === 'POST' && r.path.startsWith('/api/cases/12/docket/'));
  expect(acquired.map((r) => [r.path.endsWith('/acquire'), r.origin])).toEqual([
    [true, 'kestrin://localhost'],
  ]);
});
