// The pipeline page in the real desktop window (WebKitGTK, on the shell's own origin): files
// chosen in the file input are staged into a case one after another and processed, and the
// workbench reads its lists and takes a review decision; a case folder is picked in the native
// folder chooser with its subfolders, handed over for review, and an administrator approves one.
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { requests, resetBackend } from './support/backend';
import { desktopSessionForFile } from './support/desktopSession';
import { type DesktopWindow, LOCAL_ORIGIN } from './support/desktopWindow';
import { chooseFolder } from './support/folderChooser';
import { BACKEND } from './support/ports';
import { loginAnswer } from './support/session';

const desktop = desktopSessionForFile();
let window: DesktopWindow;
// Beside the session's home folder, not in it: only the pick makes it readable.
const outside = mkdtempSync(join(tmpdir(), 'velbrook-case-folder-'));
beforeAll(() => {
  window = desktop.window;
});
afterAll(() => rmSync(outside, { recursive: true, force: true }));
beforeEach(() => resetBackend());

const text = (selector: string) => `document.querySelector(${JSON.stringify(selector)})?.textContent ?? ''`;
const region = (name: string) => `document.querySelector('section[aria-label=${JSON.stringify(name)}]')`;
const button = (scope: string, name: string) =>
  `[...(${scope})?.querySelectorAll('button') ?? []].find((b) => b.textContent.trim() === ${JSON.stringify(name)})`;

test('stages chosen files into a case, processes them, and works the workbench', async () => {
  await window.signInAs('u-attorney', '/pipeline');
  const select = `document.getElementById('pipeline-case-select')`;
  await window.waitFor(`${select}?.querySelector('option[value="12"]')`);
  await window.evaluate(
    `(() => {
      const select = ${select};
      select.value = '12';
      select.dispatchEvent(new Event('change', { bubbles: true }));
      return true;
    })()`,
  );
  await window.waitFor(`document.body.textContent.includes('Updating KES-12 · ')`);
  await window.evaluate(
    `(() => {
      const input = document.getElementById('pipeline-file-input');
      const files = new DataTransfer();
      for (const name of ['Window Log A.pdf', 'Window Log B.pdf'])
        files.items.add(new File(['%PDF-1.4\\n' + name], name, { type: 'application/pdf' }));
      input.files = files.files;
      input.dispatchEvent(new Event('change', { bubbles: true }));
      return true;
    })()`,
  );
  await window.waitFor(
    `${text('section[aria-label="Upload results"] h3')} === '2 documents staged in queue'`,
  );
  const sent = async () =>
    (await requests((r) => r.method === 'POST' && r.path.startsWith('/api/pipeline/'))).map((r) => [
      r.path,
      r.origin,
    ]);
  await expect.poll(sent).toEqual([
    ['/api/pipeline/upload', LOCAL_ORIGIN],
    ['/api/pipeline/upload', LOCAL_ORIGIN],
    ['/api/pipeline/queue/process-staged', LOCAL_ORIGIN],
  ]);

  await window.evaluate(`${button(region('Upload results'), 'Go to Workbench')}.click(), true`);
  await window.waitFor(`document.querySelector('[data-testid="stat-needs-review"]')`);
  await window.waitFor(
    `${region('Processing queue')}?.textContent.includes('Auto-refreshing every 5 seconds')`,
  );
  await window.waitFor(`${region('Intake holds')}?.querySelector('tbody tr')`);
  const review = region('OCR review');
  await window.waitFor(`${review}?.querySelector('li')`);
  const first = await window.evaluate<string>(`${review}.querySelector('li span').textContent`);
  await window.evaluate(`${button(`${review}.querySelector('li')`, 'Approve')}.click(), true`);
  await window.waitFor(
    `${text('[data-testid="review-action-error-ok"]')} === ${JSON.stringify(`${first} approved.`)}`,
  );
});

test('hands a case folder over for review, and an administrator approves it onto a new case', async () => {
  await window.signInAs('u-attorney', '/pipeline');
  const input = `document.querySelector('[data-testid="submission-folder-input"]')`;
  await window.waitFor(input);
  await window.evaluate(
    `(() => {
      const caption = document.querySelector('input[aria-label="Case name"]');
      Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(caption, 'Window v. Desktop');
      caption.dispatchEvent(new Event('input', { bubbles: true }));
      return true;
    })()`,
  );
  await window.evaluate(
    `(() => {
      const files = new DataTransfer();
      for (const name of ['Window Folder A.pdf', 'Window Folder B.pdf'])
        files.items.add(new File(['%PDF-1.4\\n' + name], name, { type: 'application/pdf' }));
      const input = ${input};
      input.files = files.files;
      input.dispatchEvent(new Event('change', { bubbles: true }));
      return true;
    })()`,
  );
  const submission = `document.getElementById('case-submission-heading')?.closest('section')`;
  await window.waitFor(`${button(submission, 'Upload 2 files')}`);
  await window.evaluate(`${button(submission, 'Upload 2 files')}.click(), true`);
  await window.waitFor(`${submission}?.textContent.includes('Submitted — awaiting review.')`);
  const sent = async () =>
    (await requests((r) => r.method === 'POST' && r.path.startsWith('/api/submissions'))).map((r) => [
      r.path.replace(/\d+/, '<id>'),
      r.origin,
    ]);
  await expect.poll(sent).toEqual([
    ['/api/submissions', LOCAL_ORIGIN],
    ['/api/submissions/<id>/files', LOCAL_ORIGIN],
    ['/api/submissions/<id>/files', LOCAL_ORIGIN],
    ['/api/submissions/<id>/submit', LOCAL_ORIGIN],
  ]);

  await window.signInAs('u-admin', '/admin');
  const tabButton = button('document', 'Submissions');
  await window.waitFor(tabButton);
  await window.evaluate(`${tabButton}.click(), true`);
  const row = `[...(${region('Submissions')})?.querySelectorAll('tr') ?? []].find((tr) => tr.textContent.includes('Window v. Desktop'))`;
  await window.waitFor(`${row}`);
  await window.evaluate(`${row}.querySelector('button').click(), true`);
  await window.waitFor(`${button(row, 'Confirm approve')}`);
  await window.evaluate(`${button(row, 'Confirm approve')}.click(), true`);
  await window.waitFor(`/approved → KES-\\d+/.test(${row}?.textContent ?? '')`);
});

test('takes a case folder picked in the native chooser whole, its subfolders included', async () => {
  const folder = join(outside, 'Ruiz case');
  const files: Record<string, string> = {
    'Incident Report.pdf': '%PDF-1.4\nincident',
    'Photos/Walkthrough.mp4': 'video bytes',
    'Photos/Site/Site Model.dwg': 'cad bytes',
    '.DS_Store': 'finder',
  };
  for (const [path, bytes] of Object.entries(files)) {
    mkdirSync(dirname(join(folder, path)), { recursive: true });
    writeFileSync(join(folder, path), bytes);
  }
  await window.signInAs('u-attorney', '/pipeline');
  const submission = `document.getElementById('case-submission-heading')?.closest('section')`;
  await window.waitFor(button(submission, 'Choose case folder…'));
  await window.evaluate(`(${button(submission, 'Choose case folder…')}.click(), true)`);
  await chooseFolder(desktop.session.display, 'Choose case folder', folder);
  await window.waitFor(button(submission, 'Upload 3 files'));
  await window.waitFor(`${submission}.textContent.includes('Skipped 1 hidden item.')`);
  const [created] = await requests((r) => r.method === 'POST' && r.path === '/api/submissions');
  const manifest = (created!.body as { manifest: { name: string; size: number }[] }).manifest;
  const sent = ['Incident Report.pdf', 'Photos/Walkthrough.mp4', 'Photos/Site/Site Model.dwg'];
  expect(manifest.map(({ name, size }) => [name, size]).sort()).toEqual(
    sent.map((path) => [path.split('/').pop(), files[path]!.length]).sort(),
  );

  await window.evaluate(`(${button(submission, 'Upload 3 files')}.click(), true)`);
  await window.waitFor(`${submission}?.textContent.includes('Submitted — awaiting review.')`);
  // Every file stored, under the submission the folder made.
  const { access_token } = await loginAnswer('u-attorney');
  const listed = (await fetch(`${BACKEND}/api/submissions`, {
    headers: { Authorization: `Bearer ${access_token as string}` },
  }).then((r) => r.json())) as { submissions: { manifest: { name: string; r2_key?: string }[] }[] };
  const stored = listed.submissions.find(
    (s) => s.manifest.length === 3 && s.manifest.some((f) => f.name === 'Site Model.dwg'),
  );
  expect(stored?.manifest.every((f) => typeof f.r2_key === 'string')).toBe(true);
});
