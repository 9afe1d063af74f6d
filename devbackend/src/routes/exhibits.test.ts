import { unzipSync } from 'fflate';
import { PDFDocument } from 'pdf-lib';
import { canSeeCase } from '../store/access.js';
import { ASSEMBLE_MS, QUEUED_MS } from '../store/exhibitExports.js';
import { caseDocumentRows } from '../store/records.js';
import { testBackend, type TestBackend } from '../test-support.js';

let backend: TestBackend;
beforeEach(async () => {
  backend = await testBackend({ DEVBACKEND_TEST_CONTROL: '1' });
});
afterEach(() => backend.app.close());

const state = () => backend.ctx.store.state;
const attorney = () => state().users.find((u) => u.id === 'u-attorney')!;
const theCase = () =>
  state().cases.find(
    (c) => canSeeCase(state(), attorney(), c) && caseDocumentRows(state(), c.id).length > 3,
  )!;
const pdfsOf = (caseId: number) =>
  caseDocumentRows(state(), caseId).filter(
    (d) => d.content_type === 'application/pdf' && !d.damaged && d.pages?.length,
  );

const start = (caseId: number, payload: object, userId = 'u-attorney') =>
  backend.as(userId)({ method: 'POST', url: `/api/cases/${caseId}/exhibits/export`, payload });
const read = (caseId: number, jobId: string, userId = 'u-attorney') =>
  backend.as(userId)({ method: 'GET', url: `/api/cases/${caseId}/exhibits/export/${jobId}` });

async function hold() {
  await backend.control({ method: 'POST', url: '/__control/workflows/hold' });
}
const advance = (ms: number) =>
  backend.control({ method: 'POST', url: '/__control/workflows/advance', payload: { ms } });

describe('exhibit export', () => {
  it('runs queued, working, then completed with a binder of the chosen documents in order', async () => {
    await hold();
    const c = theCase();
    const [first, second] = pdfsOf(c.id);
    const foreign = state().documents.find((d) => d.case_id !== c.id)!;
    const res = await start(c.id, { document_ids: [second!.id, first!.id, foreign.id], format: 'binder' });
    expect(res.statusCode).toBe(202);
    const { job_id: jobId } = res.json() as { job_id: string };
    expect((await read(c.id, jobId)).json()).toMatchObject({ status: 'queued', format: 'binder' });
    await advance(QUEUED_MS);
    expect((await read(c.id, jobId)).json()).toMatchObject({ status: 'working' });
    await advance(ASSEMBLE_MS);
    const done = (await read(c.id, jobId)).json() as Record<string, unknown> & {
      exhibits: { letter: string; document_id: number; pages: number }[];
      skipped: { document_id: number; reason: string }[];
      download_url: string;
      share_url: string;
    };
    expect(done).toMatchObject({ status: 'completed', exhibit_count: 2 });
    expect(done.exhibits.map((e) => [e.letter, e.document_id])).toEqual([
      ['A', second!.id],
      ['B', first!.id],
    ]);
    expect(done.skipped).toEqual([
      { document_id: foreign.id, filename: foreign.filename, reason: 'Not a document of this case' },
    ]);

    // The link needs no token; the binder holds an index page, and a slip sheet before each exhibit.
    const url = new URL(done.download_url);
    const file = await backend.app.inject({ method: 'GET', url: `${url.pathname}${url.search}` });
    expect(file.statusCode).toBe(200);
    expect(file.headers['content-type']).toBe('application/pdf');
    expect(file.headers['content-disposition']).toMatch(/^attachment; filename="KES-\d+ exhibits\.pdf"$/);
    const binder = await PDFDocument.load(file.rawPayload);
    const pages = done.exhibits.reduce((n, e) => n + e.pages, 0);
    expect(binder.getPageCount()).toBe(1 + done.exhibits.length + pages);
    const share = new URL(done.share_url);
    expect(
      (await backend.app.inject({ method: 'GET', url: `${share.pathname}${share.search}` })).headers[
        'content-disposition'
      ],
    ).toMatch(/^inline/);
  });

  it('packs a ZIP of the exhibits’ files, lettered', async () => {
    await hold();
    const c = theCase();
    const [first, second] = pdfsOf(c.id);
    const { job_id: jobId } = (
      await start(c.id, { document_ids: [first!.id, second!.id], format: 'zip' })
    ).json() as { job_id: string };
    await advance(QUEUED_MS + ASSEMBLE_MS);
    const done = (await read(c.id, jobId)).json() as { download_url: string };
    const url = new URL(done.download_url);
    const file = await backend.app.inject({ method: 'GET', url: `${url.pathname}${url.search}` });
    expect(Object.keys(unzipSync(new Uint8Array(file.rawPayload)))).toEqual([
      expect.stringMatching(/^Exhibit A - .+\.pdf$/),
      expect.stringMatching(/^Exhibit B - .+\.pdf$/),
    ]);
  });

  it.each<[string, string | undefined, Record<string, unknown>]>([
    [
      'failed',
      'The print service ran out of pages',
      { status: 'failed', error: 'The print service ran out of pages' },
    ],
    ['expired', undefined, { status: 'expired' }],
    ['stalled', undefined, { status: 'working' }],
  ])('ends %s when told to', async (end, error, seen) => {
    await hold();
    const c = theCase();
    await backend.control({
      method: 'POST',
      url: '/__control/exhibits/outcome',
      payload: { case_id: c.id, status: end, error },
    });
    const { job_id: jobId } = (await start(c.id, { document_ids: [pdfsOf(c.id)[0]!.id] })).json() as {
      job_id: string;
    };
    await advance(QUEUED_MS + ASSEMBLE_MS + 60_000);
    const answer = (await read(c.id, jobId)).json() as Record<string, unknown>;
    expect(answer).toMatchObject(seen);
    expect(answer.download_url).toBeUndefined();
  });

  it('checks who asks, what is asked and the links', async () => {
    const c = theCase();
    const id = pdfsOf(c.id)[0]!.id;
    expect((await start(c.id, { document_ids: [id] }, 'u-viewer')).statusCode).toBe(403);
    expect((await start(c.id, { document_ids: [] })).statusCode).toBe(422);
    expect((await start(c.id, { document_ids: ['1'] })).statusCode).toBe(422);
    expect((await start(c.id, { document_ids: [id], format: 'tar' })).statusCode).toBe(422);
    const other = state().cases.find((row) => !canSeeCase(state(), attorney(), row))!;
    expect((await start(other.id, { document_ids: [id] })).statusCode).toBe(403);
    const { job_id: jobId } = (await start(c.id, { document_ids: [id] })).json() as { job_id: string };
    const missing = await read(c.id, 'exj_unknown');
    expect([missing.statusCode, missing.json()]).toEqual([404, { detail: 'Export job not found' }]);
    const elsewhere = state().cases.find((row) => row.id !== c.id && canSeeCase(state(), attorney(), row))!;
    expect((await read(elsewhere.id, jobId)).statusCode).toBe(404);
    const forged = await backend.app.inject({
      method: 'GET',
      url: `/storage/exhibits/${jobId}/x.pdf?expires=${Date.now() + 1000}&signature=${'0'.repeat(64)}`,
    });
    expect(forged.statusCode).toBe(403);
  });
});
