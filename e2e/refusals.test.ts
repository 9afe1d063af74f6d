// What a page of the client reads when the backend refuses a request before any route reads it: a
// body over its route's limit, still being sent when the refusal comes, and an address too long.
// Each refusal reaches the page with its detail, and nothing is stored.
import type { Browser, Page } from 'playwright-core';
import { resetBackend, storedUploads } from './support/backend';
import { launchBrowser, openPage } from './support/browser';
import { BACKEND, CLIENT } from './support/ports';
import { loginAnswer } from './support/session';

const CASE_ID = 12;
const MB = 1024 * 1024;

let browser: Browser;
let page: Page;
let token: string;
beforeAll(async () => {
  browser = await launchBrowser();
  ({ page } = await openPage(browser));
  // A page of the client's origin, whose requests to the backend are cross-origin as the app's are.
  await page.goto(`${CLIENT}/favicon.svg`);
});
afterAll(() => browser.close());
beforeEach(async () => {
  await resetBackend();
  token = (await loginAnswer('u-attorney')).access_token as string;
});

interface Sent {
  method: 'GET' | 'POST';
  path: string;
  /** A JSON body of this many bytes, or an upload form whose file is. */
  body?: { json: number } | { file: number };
}

/** What the page reads of the answer: its status and detail, or the error it met. */
function sendFromPage(sent: Sent): Promise<{ status: number; detail: unknown } | { error: string }> {
  return page.evaluate(
    async ({ base, token, sent }) => {
      const headers: Record<string, string> = { authorization: `Bearer ${token}` };
      let body: BodyInit | undefined;
      if (sent.body && 'json' in sent.body) {
        headers['content-type'] = 'application/json';
        body = ' '.repeat(sent.body.json);
      } else if (sent.body) {
        const form = new FormData();
        form.set('case_id', '12');
        form.set('source', 'Manual_Upload');
        form.set('mode', 'stage');
        const bytes = new Uint8Array(sent.body.file);
        bytes.set(new TextEncoder().encode('%PDF-1.4\n'));
        form.set('file', new File([bytes], 'Site log.pdf', { type: 'application/pdf' }));
        body = form;
      }
      try {
        const res = await fetch(`${base}${sent.path}`, { method: sent.method, headers, body });
        return { status: res.status, detail: ((await res.json()) as { detail?: unknown }).detail };
      } catch (error) {
        return { error: String(error) };
      }
    },
    { base: BACKEND, token, sent },
  );
}

/** The case's notes, its thread and every stored upload, as the backend answers them. */
async function readBack(): Promise<unknown> {
  const read = async (path: string) =>
    (await fetch(`${BACKEND}${path}`, { headers: { authorization: `Bearer ${token}` } })).json();
  const record = (await read(`/api/cases/${CASE_ID}`)) as { notes?: unknown };
  return [record.notes, await read(`/api/cases/${CASE_ID}/messages`), await storedUploads()];
}

describe('a refusal the backend makes before any route reads the request', () => {
  it.each<[string, Sent, number, string]>([
    [
      'a note of 10 MB',
      { method: 'POST', path: `/api/cases/${CASE_ID}/notes`, body: { json: 10 * MB } },
      413,
      'The request body is too large: this request takes at most 128 KB.',
    ],
    [
      'a message of 16 MB',
      { method: 'POST', path: `/api/cases/${CASE_ID}/messages`, body: { json: 16 * MB } },
      413,
      'The request body is too large: this request takes at most 64 KB.',
    ],
    [
      'a telemetry batch of 16 MB',
      { method: 'POST', path: '/api/telemetry/perf', body: { json: 16 * MB } },
      413,
      'The request body is too large: this request takes at most 64 KB.',
    ],
    [
      'an upload whose file is over 100 MB',
      { method: 'POST', path: '/api/pipeline/upload', body: { file: 100 * MB + 1 } },
      413,
      'File is too large: the limit is 100 MB.',
    ],
    [
      'an address with an id of 400 digits',
      { method: 'GET', path: `/api/cases/${'1'.repeat(400)}` },
      414,
      'The address is too long: no part of it may be over 100 characters',
    ],
  ])('reaches the page with its detail for %s, and stores nothing', async (_what, sent, status, detail) => {
    const before = await readBack();
    expect(await sendFromPage(sent)).toEqual({ status, detail });
    expect(await readBack()).toEqual(before);
  });
});
