// The Defense tab in the real desktop window (WebKitGTK, on the shell's own origin): the sealed
// snapshot shows with its law linked only at web addresses, a missing briefing is generated and
// shown in sections, and a sealed fact opens the Documents tab.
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

const section = (name: string) => `document.querySelector('section[aria-label=${JSON.stringify(name)}]')`;
const buttonIn = (scope: string, name: string) =>
  `[...(${scope})?.querySelectorAll('button') ?? []].find((b) => b.textContent.trim() === ${JSON.stringify(name)})`;

test('shows the sealed snapshot, generates the missing briefing and opens a sealed fact', async () => {
  // Case 30 has a current sealed snapshot and no briefing yet.
  await window.signInAs('u-attorney', '/cases/30?tab=Defense');
  const snapshot = section('Sealed application snapshot');
  await window.waitFor(`${snapshot}?.textContent.includes('Defense Brief — Application snapshot v2')`);
  await window.waitFor(`${section('Law')}?.querySelectorAll('a').length === 2`);
  const links = await window.evaluate<string[]>(
    `[...${section('Law')}.querySelectorAll('a')].map((a) => a.getAttribute('href'))`,
  );
  expect(links.every((href) => href.startsWith('https://'))).toBe(true);

  const briefing = section('Briefing');
  await window.waitFor(`${buttonIn(briefing, 'Generate Briefing')} !== undefined`);
  await window.evaluate(`${buttonIn(briefing, 'Generate Briefing')}.click()`);
  await window.waitFor(`${buttonIn(briefing, 'Generating…')}?.disabled === true`);
  // The run's clock moves only once the backend has answered its start, which the page's first
  // look at the run's status comes after.
  const brief = async () => (await requests((r) => r.path === '/api/pipeline/case/30/brief'))[0];
  await expect.poll(brief).toBeDefined();
  const { seq } = (await brief())!;
  await expect
    .poll(
      async () => (await requests((r) => r.path === '/api/pipeline/case/30/status' && r.seq > seq)).length,
    )
    .toBeGreaterThan(0);
  await advanceWorkflows(10_000);
  // The next status poll, 6 s on, finds the briefing written.
  await window.waitFor(
    `${briefing}?.querySelector('h2')?.textContent.startsWith('Generated briefing · as of ')`,
  );
  await window.waitFor(`${buttonIn(briefing, 'CASE OVERVIEW')}?.getAttribute('aria-expanded') === 'true'`);

  await window.evaluate(
    `[...${snapshot}.querySelectorAll('button')].find((b) => /^Doc #\\d+ p\\.\\d+ · chars \\d+–\\d+$/.test(b.textContent)).click()`,
  );
  await window.waitFor(`new URLSearchParams(location.search).get('tab') === 'Documents'`);
  const read = await requests((r) => r.path === '/api/cases/30/labor-law-analysis/snapshots');
  expect(read.map((r) => r.origin)).toEqual(['kestrin://localhost']);
});
