// Cited answers in the real desktop window: the answer streams from the backend into the thread
// view in WebKitGTK, its markers are chips, a chip opens the cited passage highlighted, and an
// absolute link in an answer goes to the system's handler while the window keeps its thread, and
// an exhibit binder exported from the cited sources downloads through that handler too; a chip
// naming only a page opens that page's passage of a document cited on several.
import type { Server } from 'node:http';
import { seedState } from '../devbackend/src/store/state';
import { canSeeCase } from '../devbackend/src/store/access';
import { advanceWorkflows, holdWorkflows, requests, resetBackend } from './support/backend';
import { desktopSessionForFile } from './support/desktopSession';
import { type DesktopWindow, LOCAL_ORIGIN } from './support/desktopWindow';
import { serveAnswersHarness } from './support/answersHarness';
import { pageCitedAnswer } from './support/pageCitations';

const seed = seedState();
const attorney = seed.users.find((u) => u.id === 'u-attorney')!;
const CASE = seed.cases.find(
  (c) =>
    canSeeCase(seed, attorney, c) &&
    seed.documents.some((d) => d.case_id === c.id && d.document_type === 'accident_report'),
)!;

const desktop = desktopSessionForFile();
let window: DesktopWindow;
let harness: { url: string; server: Server };
beforeAll(async () => {
  window = desktop.window;
  harness = await serveAnswersHarness();
  await window.signInAs('u-attorney', '/cases');
  await window.waitFor(`document.querySelector('[role="row"]') !== null`);
  await window.evaluate(
    `import(${JSON.stringify(harness.url)}).then((m) => { window.answersHarness = m; m.mount(${CASE.id}); return true; })`,
  );
});
afterAll(() => harness?.server.close());
beforeEach(() => resetBackend());

const log = `document.querySelector('[role="log"]')`;
const chip = `${log}.querySelector('button[data-doc-id]')`;
const mark = `document.querySelector('[data-page-number] [data-highlight] mark')`;

test('streams a cited answer with chips, and a chip opens the passage it cites', async () => {
  await window.evaluate(`(window.answersHarness.ask('How did the accident happen?'), true)`);
  await window.waitFor(`${chip} !== null`);
  await window.waitFor(`!window.answersHarness.useChatStore.getState().isStreaming`);
  const cited = await window.evaluate<{ document_id: number; quote: string }>(
    `window.answersHarness.useChatStore.getState().messages.at(-1).citations[0]`,
  );
  await expect.poll(() => window.evaluate<string>(`${chip}.dataset.docId`)).toBe(String(cited.document_id));
  await window.evaluate(`(${chip}.click(), true)`);
  await window.waitFor(`document.querySelector('[data-focused="true"]') !== null`);
  await window.waitFor(`${mark} !== null`);
  await expect.poll(() => window.evaluate<string>(`${mark}.textContent`)).toBe(cited.quote);
  const [stream] = await requests((r) => r.path === '/api/chat/stream');
  expect(stream!.origin).toBe(LOCAL_ORIGIN);
});

test('opens an absolute link of an answer through the system, and the window keeps its thread', async () => {
  const address = 'https://rules.example/part-23?section=1.7';
  await window.evaluate(
    `(window.answersHarness.useChatStore.getState().finishStreaming({ full_text: 'See [the rule](${address}) on hoisting.', citations: [] }), true)`,
  );
  const link = `[...${log}.querySelectorAll('a')].find((a) => a.textContent === 'the rule')`;
  await window.waitFor(`${link} !== undefined`);
  const before = await window.evaluate<string>('location.href');
  await window.evaluate(`(${link}.click(), true)`);
  await expect.poll(desktop.session.openedAddresses).toContain(address);
  expect(await window.evaluate<string>('location.href')).toBe(before);
  expect(await window.evaluate<boolean>(`${log}.textContent.includes('on hoisting')`)).toBe(true);
});

const byLabel = (label: string) =>
  `[...document.querySelectorAll('button')].find((b) => b.getAttribute('aria-label') === ${JSON.stringify(label)} || b.textContent.trim() === ${JSON.stringify(label)})`;
const basket = `document.querySelector('[role="dialog"][aria-label="Exhibit basket"]')`;

test('exports cited sources as a binder whose download and share link leave through the system', async () => {
  await holdWorkflows();
  await window.evaluate(`(window.answersHarness.ask('How did the accident happen?', 'full'), true)`);
  await window.waitFor(`${chip} !== null && !window.answersHarness.useChatStore.getState().isStreaming`);
  await window.evaluate(
    `(((b) => b.getAttribute('aria-expanded') === 'true' || b.click())([...document.querySelectorAll('button')].find((b) => b.textContent.startsWith('Source Index'))), true)`,
  );
  for (let n = 0; n < 2; n++) {
    await window.waitFor(`${byLabel('Add to exhibits')} !== undefined`);
    await window.evaluate(`(${byLabel('Add to exhibits')}.click(), true)`);
  }
  await window.waitFor(`${byLabel('Exhibits (2)')} !== undefined`);
  await window.evaluate(`(${byLabel('Exhibits (2)')}.click(), true)`);
  await window.waitFor(`${basket} !== null`);
  await window.evaluate(`(${byLabel('PDF binder')}.click(), true)`);
  await window.waitFor(`${basket}.textContent.includes('Export queued…')`);
  await advanceWorkflows(5000);
  await window.waitFor(`${basket}.textContent.includes('Export ready — 2 exhibits.')`);

  const before = await window.evaluate<string>('location.href');
  const download = await window.evaluate<string>(
    `[...${basket}.querySelectorAll('a')].find((a) => a.textContent === 'Download').href`,
  );
  await window.evaluate(
    `([...${basket}.querySelectorAll('a')].find((a) => a.textContent === 'Download').click(), true)`,
  );
  await expect.poll(desktop.session.openedAddresses).toContain(download);
  expect(await window.evaluate<string>('location.href')).toBe(before);
  const file = await fetch(download);
  expect(file.headers.get('content-type')).toBe('application/pdf');

  // Clipboard writes need a user's press, as in a browser.
  const share = await window.evaluate<string>(`${basket}.querySelector('span[title^="http"]').title`);
  await window.evaluate(`(${byLabel('Copy share link')}.click(), true)`, undefined, { userGesture: true });
  await expect
    .poll(() => window.evaluate<string>('navigator.clipboard.readText()', undefined, { userGesture: true }))
    .toBe(share);
});

test('a chip naming a page opens the passage of that page, the receipt saying so', async () => {
  const { doc, passages, answer } = await pageCitedAnswer(CASE.id);
  await window.evaluate(
    `(window.answersHarness.useChatStore.getState().finishStreaming(${JSON.stringify(answer)}), true)`,
  );
  const receipt = `document.querySelector('aside[aria-label="Citation receipt"]')`;
  for (const n of [2, 3, 2] as const) {
    const label = JSON.stringify(`#${doc.id} p.${n}`);
    await window.waitFor(
      `[...${log}.querySelectorAll('button[data-doc-id]')].some((b) => b.textContent === ${label})`,
    );
    await window.evaluate(
      `([...${log}.querySelectorAll('button[data-doc-id]')].find((b) => b.textContent === ${label}).click(), true)`,
    );
    await window.waitFor(`${mark}?.textContent === ${JSON.stringify(passages[n].quote)}`);
    await expect
      .poll(() => window.evaluate<string>(`${mark}.closest('[data-page-number]').dataset.pageNumber`))
      .toBe(String(n));
    const show = `${receipt}?.querySelector('button[aria-label="Show evidence"]')`;
    await window.waitFor(`${show} != null`);
    await window.evaluate(`(${show}.click(), true)`);
    const chips = `[...${receipt}.querySelectorAll('section')].find((s) => s.querySelector('h4')?.textContent === 'Where to find it')?.querySelectorAll('li') ?? []`;
    await expect
      .poll(() => window.evaluate<string[]>(`[...${chips}].map((li) => li.textContent)`))
      .toEqual([`Doc #${doc.id}`, `p.${n}`, `Chunk ${passages[n].chunk_index}`]);
  }
});
