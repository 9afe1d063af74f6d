// The documents tab's upload panel in the browser, against the local backend: files sent one after
// another with their progress and followed until searchable, files the panel refuses, and the ways
// a connection or the server can fail an upload. Processing moves only when a test moves the
// backend's clock.
import { createHash, randomBytes } from 'node:crypto';
import { mkdtempSync, readFileSync, rmSync, truncateSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import type { Browser, Page, Request } from 'playwright-core';
import { PDFDocument } from 'pdf-lib';
import { expectAccessible } from './support/axe';
import {
  addFault,
  advanceWorkflows,
  clearFaults,
  heldRequests,
  holdWorkflows,
  releaseRequests,
  requests,
  resetBackend,
  storedUploads,
  type Fault,
} from './support/backend';
import { launchBrowser, openPage } from './support/browser';
import { CLIENT } from './support/ports';
import { signInAs } from './support/session';

const CASE_ID = 12;
const UPLOAD = '/api/pipeline/upload';
// Larger than what the loopback's buffers hold, so a held or dropped upload stops part-way.
const LARGE = 32 * 1024 * 1024;

let browser: Browser;
let folder: string;
beforeAll(async () => {
  browser = await launchBrowser();
  folder = mkdtempSync(join(tmpdir(), 'velbrook-upload-'));
});
afterAll(async () => {
  await browser.close();
  rmSync(folder, { recursive: true, force: true });
});
beforeEach(async () => {
  await resetBackend();
  await holdWorkflows();
});

/** A PDF that opens, padded to about `size` bytes with noise so no two are the same content. */
async function pdfFile(name: string, size = 0): Promise<string> {
  const doc = await PDFDocument.create({ updateMetadata: false });
  doc.addPage().drawText(`${name}: the site safety manager's daily report.`);
  if (size > 0) doc.context.register(doc.context.stream(randomBytes(size)));
  doc.addPage().drawText(randomBytes(8).toString('hex'));
  const path = join(folder, name);
  writeFileSync(path, await doc.save({ useObjectStreams: false }));
  return path;
}

const sha256 = (bytes: Buffer) => createHash('sha256').update(bytes).digest('hex');

async function openPanel() {
  const opened = await openPage(browser, { viewport: { width: 1400, height: 1000 } });
  await signInAs(opened.context, 'u-attorney');
  await opened.page.goto(`${CLIENT}/cases/${CASE_ID}?tab=Documents`);
  await panel(opened.page).getByRole('button', { name: 'Add source' }).waitFor();
  return opened;
}

const panel = (page: Page) => page.getByRole('region', { name: 'Upload documents' });
const input = (page: Page) => panel(page).getByTestId('upload-file-input');
const summary = (page: Page) => panel(page).getByRole('status');
const line = (page: Page, name: string) => panel(page).getByRole('listitem').filter({ hasText: name });
const isUpload = (r: Request) => r.method() === 'POST' && new URL(r.url()).pathname === UPLOAD;
const uploadsSent = () => requests((r) => r.method === 'POST' && r.path === UPLOAD);

/** The progress the page showed for a file, as it drew it. */
function progressShown(page: Page) {
  return page.evaluate(() => {
    const seen: number[] = [];
    new MutationObserver(() => {
      const bar = document.querySelector('[role="progressbar"]');
      const value = Number(bar?.getAttribute('aria-valuenow'));
      if (bar && seen.at(-1) !== value) seen.push(value);
    }).observe(document.body, { subtree: true, childList: true, attributes: true });
    Object.assign(window, { __progress: seen });
  });
}
const progressSeen = (page: Page) =>
  page.evaluate(() => (window as unknown as { __progress: number[] }).__progress);

describe('a batch of files', () => {
  it('goes one file after another with its progress, each followed until searchable', async () => {
    const { page, context, errors } = await openPanel();
    const paths = [
      await pdfFile('Site Safety Plan.pdf', LARGE),
      await pdfFile('Daily Log 14.pdf'),
      await pdfFile('Daily Log 15.pdf'),
    ];
    const answeredBefore: number[] = [];
    let answered = 0;
    page.on('request', (r) => isUpload(r) && answeredBefore.push(answered));
    page.on('response', (r) => isUpload(r.request()) && (answered += 1));
    await addFault({ method: 'POST', path: UPLOAD, hold: true, count: 1 });
    await progressShown(page);
    await input(page).setInputFiles(paths);

    await panel(page).getByText('Uploading 3 documents — 0 of 3 done').waitFor();
    await expect.poll(heldRequests).toBe(1);
    // Held before the backend reads the body, the first file stops part-way.
    const bar = panel(page).getByRole('progressbar', { name: 'Uploading Site Safety Plan.pdf' });
    await expect.poll(async () => Number(await bar.getAttribute('aria-valuenow'))).toBeGreaterThan(0);
    const partway = Number(await bar.getAttribute('aria-valuenow'));
    expect(partway).toBeLessThan(100);
    await expect
      .poll(() => line(page, 'Site Safety Plan.pdf').innerText())
      .toContain(`Uploading… ${partway}%`);
    await expect.poll(() => line(page, 'Daily Log 14.pdf').innerText()).toContain('Waiting…');
    await expectAccessible(page, 'the upload panel with a file part-way and others waiting');
    await releaseRequests();

    for (const [index, name] of ['Site Safety Plan.pdf', 'Daily Log 14.pdf', 'Daily Log 15.pdf'].entries()) {
      await expect.poll(() => line(page, name).innerText()).toContain('Processing — OCR and classification');
      await expect
        .poll(() => line(page, name).innerText())
        .toContain('Running OCR and classification — large files can take several minutes');
      // The next file waits for this one to be searchable.
      expect(answeredBefore).toHaveLength(index + 1);
      await advanceWorkflows(6_000);
      if (index < 2)
        await panel(page)
          .getByText(`Uploading 3 documents — ${index + 1} of 3 done`)
          .waitFor();
    }

    await summary(page).getByText('3 documents uploaded', { exact: true }).waitFor();
    for (const name of ['Site Safety Plan.pdf', 'Daily Log 14.pdf', 'Daily Log 15.pdf'])
      await expect.poll(() => line(page, name).innerText()).toMatch(/^OK\s/);
    expect(answeredBefore).toEqual([0, 1, 2]);
    const seen = await progressSeen(page);
    expect(seen[0]).toBe(0);
    expect(seen).toContain(partway);
    // Each file was read until its trace said chat and search can use it.
    const traces = await requests((r) => r.path.startsWith('/api/pipeline/trace/'));
    expect(new Set(traces.map((r) => r.path)).size).toBe(3);
    const stored = await storedUploads();
    expect(
      stored.map(({ filename, case_id, source, sha256: digest }) => [filename, case_id, source, digest]),
    ).toEqual(
      paths.map((path) => [
        path.slice(folder.length + 1),
        CASE_ID,
        'Manual_Upload',
        sha256(readFileSync(path)),
      ]),
    );
    // A clean batch clears itself.
    await summary(page).getByText('Auto-dismissing…').waitFor();
    await panel(page).getByRole('button', { name: 'Add source' }).waitFor();
    expect(errors).toEqual([]);
    await context.close();
  });

  it('refuses a file too large and one of the wrong type in the page, and shows the server refusing another', async () => {
    const { page, context } = await openPanel();
    const huge = join(folder, 'Site Video Still.pdf');
    writeFileSync(huge, '%PDF-1.4\n');
    truncateSync(huge, 100 * 1024 * 1024 + 1);
    const notes = join(folder, 'notes.txt');
    writeFileSync(notes, 'Call the adjuster.');
    const unnamed = join(folder, 'Crane inspection');
    writeFileSync(unnamed, 'Boom inspected, no defects.');
    await input(page).setInputFiles([huge, notes, unnamed, await pdfFile('Incident Report.pdf')]);

    await expect.poll(() => line(page, 'Incident Report.pdf').innerText()).toContain('Processing');
    await advanceWorkflows(6_000);
    await summary(page).getByText('1 document uploaded · 2 items skipped · 1 upload failed').waitFor();
    await expectAccessible(page, 'the upload summary with skipped and failed files');
    const outcomes = [
      ['Skip', 'Site Video Still.pdf', 'File is too large (100.0 MB). Maximum size is 100 MB.'],
      [
        'Skip',
        'notes.txt',
        'File type "text/plain" is not allowed. Accepted: PDF, PNG, JPEG, TIFF, DOC, DOCX, MSG.',
      ],
      // Without a browser type the file goes, and the server refuses it with its reason.
      [
        'Fail',
        'Crane inspection',
        'Files of type without an extension cannot be processed: "Crane inspection". Accepted: PDF, DOC, DOCX, MSG, EML, TXT, PNG, JPEG, TIFF, HEIC, MP4, MOV, MP3, WAV.',
      ],
      ['OK', 'Incident Report.pdf', 'Accident Report'],
    ];
    for (const [mark, name, text] of outcomes)
      await expect
        .poll(async () => (await line(page, name!).innerText()).replace(/\s+/g, ' '))
        .toBe(`${mark} ${name} — ${text}`);
    expect((await uploadsSent()).length).toBe(2);
    expect((await storedUploads()).map((u) => u.filename)).toEqual(['Incident Report.pdf']);
    await summary(page).getByRole('button', { name: 'Try again' }).click();
    await panel(page).getByRole('button', { name: 'Add source' }).waitFor();
    await context.close();
  });
});

interface FailedUpload {
  what: string;
  fault: Fault;
  size: number;
  title: string;
  detail: string;
  stored: boolean;
}

// Faults act on every try, so a browser that sends the request again meets the same.
const FAILURES: FailedUpload[] = [
  {
    what: 'the connection dropped once the whole file was sent',
    fault: { method: 'POST', path: UPLOAD, stage: 'response', drop: true },
    size: 0,
    title: 'Uploaded — still processing',
    detail:
      'The file finished uploading but the server never confirmed it. It may still finish processing — check the documents list in a minute before re-uploading.',
    stored: true,
  },
  {
    what: 'the connection dropped part-way through the file',
    fault: { method: 'POST', path: UPLOAD, drop: true },
    size: LARGE,
    title: 'Upload failed',
    detail: 'Network error — the connection dropped during upload.',
    stored: false,
  },
  {
    what: 'an error page from in front of the server after the file was sent',
    fault: { method: 'POST', path: UPLOAD, stage: 'response', status: 502, body: '<html>Bad gateway</html>' },
    size: 0,
    title: 'Upload failed',
    detail: 'Upload error: 502',
    stored: true,
  },
  {
    what: 'a server error with its reason after the file was sent',
    fault: {
      method: 'POST',
      path: UPLOAD,
      stage: 'response',
      status: 500,
      body: { detail: 'Storage is unavailable' },
    },
    size: 0,
    title: 'Upload failed',
    detail: 'Storage is unavailable',
    stored: true,
  },
];

describe('a failed upload', () => {
  it.each(FAILURES)('says what became of it: $what', async ({ fault, size, title, detail, stored }) => {
    const { page, context } = await openPanel();
    await addFault(fault);
    const path = await pdfFile('Witness Statement.pdf', size);
    await input(page).setInputFiles(path);

    await summary(page).getByText(title, { exact: true }).waitFor();
    await summary(page).getByText(detail, { exact: true }).waitFor();
    await summary(page)
      .getByRole('button', { name: title === 'Upload failed' ? 'Try again' : 'Upload another' })
      .waitFor();
    // Neither kind of failure clears itself.
    await expect.poll(() => summary(page).getByText('Auto-dismissing…').count()).toBe(0);
    expect(await traceReads()).toEqual([]);
    expect((await storedUploads()).length).toBe(stored ? 1 : 0);
    await context.close();
  });
});

const traceReads = () => requests((r) => r.path.startsWith('/api/pipeline/trace/'));

describe('an outage in the middle of a batch', () => {
  it('leaves the case page and the panel in place, marks each file that did not go through, and sends those again once the service is back, without duplicates', async () => {
    const { page, context, errors } = await openPanel();
    const names = ['Outage Log 1.pdf', 'Outage Log 2.pdf', 'Outage Log 3.pdf', 'Outage Log 4.pdf'];
    // The later files are large, so the outage stops each part-way.
    const paths = [await pdfFile(names[0]!)];
    for (const name of names.slice(1)) paths.push(await pdfFile(name, LARGE));
    await input(page).setInputFiles(paths);
    await expect.poll(() => line(page, names[0]!).innerText()).toContain('Processing');

    // The first file is stored; from now on the service answers neither uploads nor the case.
    await addFault({ method: 'POST', path: UPLOAD, drop: true });
    await addFault({ path: `/api/cases/${CASE_ID}*`, drop: true });
    await advanceWorkflows(6_000);
    await summary(page).getByText('1 document uploaded · 3 uploads failed', { exact: true }).waitFor();
    for (const name of names.slice(1))
      await expect
        .poll(async () => (await line(page, name).innerText()).replace(/\s+/g, ' '))
        .toBe(`Fail ${name} — Network error — the connection dropped during upload.`);
    await expect
      .poll(async () => (await line(page, names[0]!).innerText()).replace(/\s+/g, ' '))
      .toMatch(new RegExp(`^OK ${names[0]} — `));
    // The batch's refetch of the case record fails: the case stays, with the failure beside it.
    const notice = page.getByRole('alert').filter({ hasText: 'Showing the case as last loaded.' });
    await notice.waitFor();
    await page.getByRole('tab', { name: 'Documents' }).waitFor();
    await expect.poll(() => page.getByText('This case failed to load').count()).toBe(0);
    await expectAccessible(page, 'the case page and upload panel after an outage');

    await clearFaults();
    await notice.getByRole('button', { name: 'Retry' }).click();
    await expect.poll(() => notice.count()).toBe(0);
    await summary(page).getByRole('button', { name: 'Retry 3 failed uploads' }).click();
    for (const name of names.slice(1)) {
      await expect.poll(() => line(page, name).innerText()).toContain('Processing');
      await advanceWorkflows(6_000);
    }
    await summary(page).getByText('4 documents uploaded', { exact: true }).waitFor();
    const stored = await storedUploads();
    expect(stored.map((u) => u.filename).sort()).toEqual([...names].sort());
    expect(stored.map((u) => u.sha256).sort()).toEqual(
      paths.map((path) => sha256(readFileSync(path))).sort(),
    );
    expect(errors).toEqual([]);
    await context.close();
  });
});
