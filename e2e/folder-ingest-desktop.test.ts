// The desktop folder ingest in the real window (WebKitGTK, on the shell's own origin): a folder
// outside the home folder, with files in subfolders, picked in the native chooser and taken into
// a case through the upload panel. Every document file arrives at the backend byte for byte;
// hidden names and links are left out and counted, and a file over the upload limit is never
// read.
import { createHash } from 'node:crypto';
import {
  mkdirSync,
  mkdtempSync,
  readFileSync,
  rmSync,
  symlinkSync,
  truncateSync,
  writeFileSync,
} from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { PDFDocument } from 'pdf-lib';
import { requests, resetBackend, storedUploads } from './support/backend';
import { desktopSessionForFile } from './support/desktopSession';
import { type DesktopWindow, LOCAL_ORIGIN } from './support/desktopWindow';
import { chooseFolder } from './support/folderChooser';

// Signing in, reading the folder and following three files until searchable on a loaded machine.
vi.setConfig({ testTimeout: 180_000 });

const CASE_ID = 12;

const desktop = desktopSessionForFile();
let window: DesktopWindow;
// Beside the session's home folder, not in it.
const outside = mkdtempSync(join(tmpdir(), 'velbrook-ingest-'));
beforeAll(() => {
  window = desktop.window;
});
afterAll(() => rmSync(outside, { recursive: true, force: true }));
beforeEach(() => resetBackend());

async function pdf(path: string) {
  const doc = await PDFDocument.create({ updateMetadata: false });
  doc.addPage().drawText(`${path}: the site safety manager's daily report.`);
  mkdirSync(join(path, '..'), { recursive: true });
  writeFileSync(path, await doc.save());
}

const sha256 = (path: string) => createHash('sha256').update(readFileSync(path)).digest('hex');
const panel = `document.querySelector('section[aria-label="Upload documents"]')`;
const panelText = `(${panel}?.textContent ?? '')`;
const ingestButton = `[...(${panel}?.querySelectorAll('button') ?? [])].find((b) => b.textContent === 'Ingest an entire folder from this computer')`;

test('ingests a picked folder with its subfolders, every file arriving whole, and leaves out what it must', async () => {
  const folder = join(outside, 'Site records');
  const documents = [
    join(folder, 'Incident Report.pdf'),
    join(folder, 'Daily logs', 'Daily Log 14.pdf'),
    join(folder, 'Daily logs', 'Week 2', 'Daily Log 21.PDF'),
  ];
  for (const path of documents) await pdf(path);
  writeFileSync(join(folder, '.DS_Store'), 'finder');
  writeFileSync(join(folder, '._Incident Report.pdf'), 'resource fork');
  await pdf(join(folder, '.git', 'Stray.pdf'));
  writeFileSync(join(folder, 'notes.txt'), 'Call the adjuster.');
  await pdf(join(outside, 'Elsewhere.pdf'));
  symlinkSync(join(outside, 'Elsewhere.pdf'), join(folder, 'Linked Report.pdf'));
  const video = join(folder, 'Daily logs', 'Site Video Still.pdf');
  writeFileSync(video, '%PDF-1.4\n');
  truncateSync(video, 100 * 1024 * 1024 + 1);

  await window.signInAs('u-attorney', `/cases/${CASE_ID}?tab=Documents`);
  await window.waitFor(ingestButton);
  await window.evaluate(`(${ingestButton}.click(), true)`);
  await chooseFolder(desktop.session.display, 'Choose a folder to ingest', folder);

  await window.waitFor(`${panelText}.includes('3 documents uploaded')`);
  const skipped = 'Skipped 3 hidden items, 1 link (not followed), 1 file over 100 MB (Site Video Still.pdf).';
  await window.waitFor(
    `${panel}.querySelector('[role="alert"]')?.textContent === ${JSON.stringify(skipped)}`,
  );
  // What the folder left out keeps the result open: it does not clear itself as a clean one does.
  expect(await window.evaluate<boolean>(`${panelText}.includes('Auto-dismissing')`)).toBe(false);
  const lines = await window.evaluate<string[]>(
    `[...${panel}.querySelectorAll('li')].map((li) => li.textContent)`,
  );
  // The walk follows the order the system lists each folder in.
  expect(lines.map((line) => line.replace(/ — .*/, '')).sort()).toEqual([
    'OKDaily Log 14.pdf',
    'OKDaily Log 21.PDF',
    'OKIncident Report.pdf',
  ]);

  const stored = await storedUploads();
  const byName = (a: unknown[], b: unknown[]) => String(a[0]).localeCompare(String(b[0]));
  expect(
    stored.map(({ filename, case_id, sha256: digest }) => [filename, case_id, digest]).sort(byName),
  ).toEqual(documents.map((path) => [path.split('/').pop(), CASE_ID, sha256(path)]).sort(byName));
  const uploads = await requests((r) => r.method === 'POST' && r.path === '/api/pipeline/upload');
  expect(uploads.map((r) => r.origin)).toEqual([LOCAL_ORIGIN, LOCAL_ORIGIN, LOCAL_ORIGIN]);
});
