import { createHash } from 'node:crypto';
import { PDFDocument } from 'pdf-lib';
import { seedState } from '../store/state.js';
import { multipart, testBackend, type TestBackend } from '../test-support.js';

let backend: TestBackend;
beforeEach(async () => {
  backend = await testBackend();
});
afterEach(() => backend.app.close());

const state = () => backend.ctx.store.state;
const attorney = () => backend.as('u-attorney');
const firmCase = () => state().cases.find((c) => c.firm_id === 1)!;
const doc = (id: number) => state().documents.find((d) => d.id === id)!;

// Fixed dates, so the same pages always give the same bytes (pdf-lib stamps the time otherwise).
const EPOCH = new Date('2024-01-01T00:00:00Z');

async function pdfBytes(pages: number, marker = 'x'): Promise<Uint8Array> {
  const pdf = await PDFDocument.create({ updateMetadata: false });
  pdf.setCreationDate(EPOCH);
  pdf.setModificationDate(EPOCH);
  for (let i = 0; i < pages; i++) pdf.addPage().drawText(`${marker} page ${i + 1}`);
  return pdf.save();
}

async function upload(
  fields: Record<string, string>,
  file?: { name: string; bytes: Uint8Array; type?: string },
  userId = 'u-attorney',
) {
  const form = multipart(fields, file);
  return backend.as(userId)({ method: 'POST', url: '/api/pipeline/upload', ...form });
}

/** Lets every simulated job of the state finish. */
function finishAll() {
  for (const d of state().documents) if (d.ready_at !== null) d.ready_at = Date.now() - 1;
  for (const w of state().workflows) w.ready_at = Date.now() - 1;
}

describe('uploads', () => {
  it('processes an inline upload before answering, and the case lists it', async () => {
    const c = firmCase();
    const res = await upload(
      { case_id: String(c.id), source: 'Manual_Upload' },
      { name: 'Verified Answer.pdf', bytes: await pdfBytes(3) },
    );
    expect(res.statusCode).toBe(201);
    const result = res.json();
    expect(result).toMatchObject({
      status: 'complete',
      ai_doc_class: 'verified_answer',
      text_extracted: true,
    });
    expect(doc(result.document_id).page_count).toBe(3);
    const record = (await attorney()({ method: 'GET', url: `/api/cases/${c.id}` })).json();
    expect(record.documents.find((d: { id: number }) => d.id === result.document_id)).toMatchObject({
      source: 'Manual_Upload',
      operational_state: 'pending_runnable',
    });
  });

  it('skips the same bytes and a same-name file, and replaces on an updated version', async () => {
    const c = firmCase();
    const fields = { case_id: String(c.id), source: 'Manual_Upload' };
    const first = (await upload(fields, { name: 'Letter.pdf', bytes: await pdfBytes(1, 'a') })).json();
    const sameBytes = (
      await upload(fields, { name: 'Copy of letter.pdf', bytes: await pdfBytes(1, 'a') })
    ).json();
    expect(sameBytes).toMatchObject({
      status: 'skipped',
      duplicate_match: 'content',
      overwrite_allowed: false,
      existing_document_id: first.document_id,
    });
    const sameName = (await upload(fields, { name: 'letter.PDF', bytes: await pdfBytes(2, 'b') })).json();
    expect(sameName).toMatchObject({
      status: 'skipped',
      duplicate_match: 'filename',
      overwrite_allowed: true,
      existing_document_id: first.document_id,
    });
    const updated = await upload(
      { ...fields, mode: 'process', allow_overwrite: 'true' },
      { name: 'Letter.pdf', bytes: await pdfBytes(2, 'b') },
    );
    expect(updated.json().status).toBe('processing');
    finishAll();
    const trace = (
      await attorney()({ method: 'GET', url: `/api/pipeline/trace/${updated.json().document_id}` })
    ).json();
    expect(trace).toMatchObject({ status: 'complete', supersession: { status: 'applied' }, queryable: true });
    const ids = (await attorney()({ method: 'GET', url: `/api/cases/${c.id}` }))
      .json()
      .documents.map((d: { id: number }) => d.id);
    expect(ids).toContain(updated.json().document_id);
    expect(ids).not.toContain(first.document_id);
  });

  it('stages uploads until the case’s staged files are processed, and traces them', async () => {
    const c = firmCase();
    const staged = await upload(
      { case_id: String(c.id), source: 'NYSCEF', mode: 'stage' },
      { name: 'Summons.pdf', bytes: await pdfBytes(1) },
    );
    expect(staged.json()).toMatchObject({ status: 'staged', queue_position: 1 });
    const id = staged.json().document_id;
    expect((await attorney()({ method: 'GET', url: `/api/pipeline/trace/${id}` })).json().status).toBe(
      'queued',
    );
    const processed = await attorney()({
      method: 'POST',
      url: `/api/pipeline/queue/process-staged?case_id=${c.id}`,
    });
    expect(processed.json()).toEqual({ processed: 1, failed: 0 });
    const running = (await attorney()({ method: 'GET', url: `/api/pipeline/trace/${id}` })).json();
    expect(running).toMatchObject({
      status: 'processing',
      queryable: false,
      indexing: { status: 'not_indexed' },
    });
    finishAll();
    const done = (await attorney()({ method: 'GET', url: `/api/pipeline/trace/${id}` })).json();
    expect(done).toMatchObject({
      status: 'complete',
      stage: 'complete',
      indexing: { status: 'queryable' },
      case_id: c.id,
    });
    expect(done.timestamps).toHaveProperty('completed_at');
  });

  it('fails a damaged file in processing and offers no retry', async () => {
    const c = firmCase();
    const res = await upload(
      { case_id: String(c.id), source: 'Manual_Upload', mode: 'process' },
      { name: 'Exhibit.pdf', bytes: new TextEncoder().encode('not a pdf') },
    );
    finishAll();
    const id = res.json().document_id;
    const trace = (await attorney()({ method: 'GET', url: `/api/pipeline/trace/${id}` })).json();
    expect(trace).toMatchObject({
      status: 'failed',
      error: 'The stored file is damaged and could not be opened',
    });
    const retry = (await attorney()({ method: 'POST', url: `/api/pipeline/queue/${id}/retry` })).json();
    expect(retry).toMatchObject({ ok: false, status: 'failed', reason: 'damaged' });
  });

  it.each<
    [
      string,
      Record<string, string>,
      { name: string; bytes: Uint8Array; type?: string } | undefined,
      number,
      RegExp,
    ]
  >([
    [
      'a file type the pipeline cannot read',
      {},
      { name: 'setup.exe', bytes: new Uint8Array([1]) },
      415,
      /"\.exe" cannot be processed/,
    ],
    [
      'a file without an extension',
      {},
      { name: 'README', bytes: new Uint8Array([1]) },
      415,
      /without an extension/,
    ],
    [
      'a declared type that contradicts the name',
      {},
      { name: 'scan.pdf', bytes: new Uint8Array([1]), type: 'image/png' },
      415,
      /sent as image\/png/,
    ],
    ['an empty file', {}, { name: 'empty.pdf', bytes: new Uint8Array() }, 422, /empty \(0 bytes\)/],
    ['an unknown source', { source: 'Fax' }, { name: 'a.pdf', bytes: new Uint8Array([1]) }, 422, /source/],
    ['an unknown mode', { mode: 'later' }, { name: 'a.pdf', bytes: new Uint8Array([1]) }, 422, /mode/],
    ['no file', {}, undefined, 422, /No file/],
    ['no case', { case_id: '' }, { name: 'a.pdf', bytes: new Uint8Array([1]) }, 422, /case_id/],
  ])('refuses %s', async (_what, fields, file, status, detail) => {
    const res = await upload({ case_id: String(firmCase().id), source: 'Manual_Upload', ...fields }, file);
    expect(res.statusCode).toBe(status);
    expect(res.json().detail).toMatch(detail);
  });

  it('gives uploads sent at the same moment, across firms, each a document id of its own', async () => {
    const other = state().cases.find((c) => c.firm_id !== null && c.firm_id !== 1)!;
    const sends = await Promise.all(
      Array.from({ length: 10 }, async (_, i) => {
        const [c, userId] = i % 2 ? [other, 'u-admin'] : [firmCase(), 'u-attorney'];
        const name = `Parallel ${i}.pdf`;
        const res = await upload(
          { case_id: String(c.id), source: 'Manual_Upload', mode: 'stage' },
          // Enough pages that reading the file yields to the other uploads more than once.
          { name, bytes: await pdfBytes(80, `parallel ${i}`) },
          userId,
        );
        return { name, caseId: c.id, res };
      }),
    );
    const ids = sends.map(({ res }) => res.json().document_id as number);
    expect(sends.map(({ res }) => res.statusCode)).toEqual(Array(10).fill(201));
    expect(new Set(ids).size).toBe(10);
    for (const [i, { name, caseId }] of sends.entries())
      expect(doc(ids[i]!)).toMatchObject({ filename: name, case_id: caseId });
  });

  describe('a form that cannot be read', () => {
    const fields = () => ({ case_id: String(firmCase().id), source: 'Manual_Upload', mode: 'process' });
    const pdf = { name: 'a.pdf', bytes: new Uint8Array([1, 2, 3]) };
    const BOUNDARY = '----velbrook-test-boundary';
    const withTwoFiles = () => {
      const one = multipart(fields(), pdf).payload.toString('latin1');
      const second = `--${BOUNDARY}\r\nContent-Disposition: form-data; name="file"; filename="b.pdf"\r\n\r\nxyz\r\n`;
      return one.replace(`--${BOUNDARY}--`, `${second}--${BOUNDARY}--`);
    };
    const send = (payload: string | Buffer, contentType: string) =>
      attorney()({
        method: 'POST',
        url: '/api/pipeline/upload',
        headers: { 'content-type': contentType },
        payload,
      });
    const form = `multipart/form-data; boundary=${BOUNDARY}`;

    it.each<[string, () => [string | Buffer, string], number, RegExp]>([
      [
        'a multipart type without a boundary',
        () => ['abc', 'multipart/form-data'],
        400,
        /not a complete multipart form/,
      ],
      [
        'a body cut short',
        () => {
          const { payload } = multipart(fields(), pdf);
          return [payload.subarray(0, payload.length - 40), form];
        },
        400,
        /not a complete multipart form/,
      ],
      ['a JSON body', () => ['{"case_id":"1"}', 'application/json'], 415, /must be a multipart form/],
      ['two files', () => [withTwoFiles(), form], 422, /exactly one file/],
      [
        'a field given twice',
        () => [multipart([...Object.entries(fields()), ['case_id', '6']], pdf).payload, form],
        400,
        /^The form field "case_id" is given more than once$/,
      ],
      [
        'a field longer than a field may be',
        () => [multipart({ ...fields(), note: 'x'.repeat(5000) }, pdf).payload, form],
        413,
        /field "note" is too long/,
      ],
      [
        'too many fields',
        () => [
          multipart(
            { ...fields(), ...Object.fromEntries(Array.from({ length: 20 }, (_, i) => [`f${i}`, 'x'])) },
            pdf,
          ).payload,
          form,
        ],
        413,
        /too many fields/,
      ],
    ])('answers %s with a 4xx and a detail, storing nothing', async (_what, request, status, detail) => {
      const before = state().documents.length;
      const res = await send(...request());
      expect(res.statusCode).toBe(status);
      expect(res.json().detail).toMatch(detail);
      expect(state().documents.length).toBe(before);
    });
  });

  it.each([
    ['an image sent with its own image type', 'photo.jpg', 'image/jpeg'],
    ['an image sent with a near image type', 'photo.jpg', 'image/pjpeg'],
    ['a document sent without a type', 'letter.docx', 'application/octet-stream'],
    ['a message sent with parameters on its type', 'note.msg', 'application/vnd.ms-outlook; charset=binary'],
  ])('takes %s', async (_what, name, type) => {
    const res = await upload(
      { case_id: String(firmCase().id), source: 'Manual_Upload', mode: 'process' },
      { name, bytes: new Uint8Array([1, 2, 3]), type },
    );
    expect(res.statusCode).toBe(201);
  });

  it('refuses a file over the limit with 413 and stores nothing; takes one of exactly the limit', async () => {
    // A limit of 1 MiB stands for the 100 MiB of a normal start.
    await backend.app.close();
    backend = await testBackend({ DEVBACKEND_UPLOAD_LIMIT_MB: '1' });
    const c = firmCase();
    const before = state().documents.length;
    const send = (size: number) =>
      upload(
        { case_id: String(c.id), source: 'Manual_Upload', mode: 'process' },
        { name: 'huge.tif', bytes: new Uint8Array(size) },
      );
    const over = await send(1024 * 1024 + 1);
    expect(over.statusCode).toBe(413);
    expect(over.json().detail).toBe('File is too large: the limit is 1 MB.');
    expect(state().documents.length).toBe(before);
    expect((await send(1024 * 1024)).statusCode).toBe(201);
  });

  it('follows a processed upload on the held clock through its stages until it is searchable', async () => {
    const c = firmCase();
    state().workflowClock = Date.parse('2026-03-02T10:00:00Z');
    const res = await upload(
      { case_id: String(c.id), source: 'Manual_Upload', mode: 'process' },
      { name: 'Medical records.pdf', bytes: await pdfBytes(2) },
    );
    const trace = async () =>
      (await attorney()({ method: 'GET', url: `/api/pipeline/trace/${res.json().document_id}` })).json();
    const seen = [];
    for (let step = 0; step < 7; step++) {
      const t = await trace();
      seen.push([t.stage, t.indexing.status, t.queryable]);
      state().workflowClock! += 1000;
    }
    expect(seen).toEqual([
      ['queued', 'not_indexed', false],
      ['downloading', 'not_indexed', false],
      ['text_extraction', 'not_indexed', false],
      ['text_extraction', 'not_indexed', false],
      ['grok_triage', 'not_indexed', false],
      ['claude_extraction', 'not_indexed', false],
      ['complete', 'queryable', true],
    ]);
    expect(await trace()).toMatchObject({
      status: 'complete',
      indexing: { chunk_count: 6 },
      document_type: 'medical_record',
    });
  });

  it.each([
    ['a viewer', 'u-viewer', () => firmCase().id, 403],
    ['a case of another firm', 'u-attorney', () => state().cases.find((c) => c.firm_id === 2)!.id, 403],
    ['a case that does not exist', 'u-attorney', () => 99999, 404],
  ])('refuses an upload by %s', async (_what, userId, caseId, status) => {
    const res = await upload(
      { case_id: String(caseId()), source: 'Manual_Upload' },
      { name: 'a.pdf', bytes: await pdfBytes(1) },
      userId,
    );
    expect(res.statusCode).toBe(status);
  });

  it('tells the control surface the digest of every file it stored, and of nothing else', async () => {
    const controlled = await testBackend({ DEVBACKEND_TEST_CONTROL: '1' });
    const c = firmCase();
    const bytes = await pdfBytes(2, 'digest');
    const sent = (
      await controlled.as('u-attorney')({
        method: 'POST',
        url: '/api/pipeline/upload',
        ...multipart({ case_id: String(c.id), mode: 'process' }, { name: 'Site Log.pdf', bytes }),
      })
    ).json();
    const stored = (await controlled.control({ method: 'GET', url: '/__control/uploads' })).json();
    expect(stored).toEqual([
      {
        document_id: sent.document_id,
        case_id: c.id,
        filename: 'Site Log.pdf',
        source: 'Manual_Upload',
        size: bytes.length,
        sha256: createHash('sha256').update(bytes).digest('hex'),
      },
    ]);
    await controlled.app.close();
  });

  it.each([
    ['only the last segment of a file name', '../../etc/Report.pdf', 'Report.pdf'],
    [
      'the extension of a name too long, cutting its stem',
      `${'a'.repeat(10_000)}.pdf`,
      `${'a'.repeat(251)}.pdf`,
    ],
    ['whole characters of a name too long', `${'😀'.repeat(300)}.pdf`, `${'😀'.repeat(251)}.pdf`],
  ])('keeps %s', async (_what, name, stored) => {
    const res = await upload(
      { case_id: String(firmCase().id), source: 'Manual_Upload' },
      { name, bytes: await pdfBytes(1) },
    );
    expect(res.statusCode).toBe(201);
    expect(res.json().filename).toBe(stored);
  });
});

describe('retries and dismissals', () => {
  const failed = (test: (retries: number) => boolean) =>
    state().documents.find(
      (d) =>
        d.file_state === 'failed' &&
        !d.damaged &&
        test(d.retry_count) &&
        state().cases.find((c) => c.id === d.case_id)!.firm_id === 1,
    )!;

  it('retries a failure below its limit and asks for a decision at the limit', async () => {
    const below = failed((n) => n < 5);
    expect(
      (await attorney()({ method: 'POST', url: `/api/pipeline/queue/${below.id}/retry` })).json(),
    ).toMatchObject({ ok: true, status: 'reprocessing' });
    expect(below.retry_count).toBeGreaterThan(1);
    const atLimit = failed((n) => n >= 5);
    expect(
      (await attorney()({ method: 'POST', url: `/api/pipeline/queue/${atLimit.id}/retry` })).json(),
    ).toMatchObject({ ok: false, status: 'needs_decision' });
  });

  it('dismisses a failure once, then tells it was dismissed', async () => {
    const target = failed((n) => n >= 5);
    expect(
      (await attorney()({ method: 'POST', url: `/api/pipeline/queue/${target.id}/dismiss` })).statusCode,
    ).toBe(200);
    expect(
      (await attorney()({ method: 'POST', url: `/api/pipeline/queue/${target.id}/dismiss` })).statusCode,
    ).toBe(409);
    expect(
      (await attorney()({ method: 'POST', url: `/api/pipeline/queue/${target.id}/retry` })).json().status,
    ).toBe('dismissed');
  });

  it('queues every eligible failure of a case once', async () => {
    const target = failed((n) => n < 5);
    const url = `/api/pipeline/case/${target.case_id}/retry-failed`;
    const first = (await attorney()({ method: 'POST', url })).json();
    expect(first.queued).toBeGreaterThan(0);
    expect(first.already_running).toBe(false);
    expect((await attorney()({ method: 'POST', url })).json()).toMatchObject({ already_running: true });
  });

  it('keeps document actions to the document’s case access', async () => {
    const foreign = state().documents.find(
      (d) => state().cases.find((c) => c.id === d.case_id)!.firm_id === 2,
    )!;
    for (const url of [`/api/pipeline/trace/${foreign.id}`, `/api/pipeline/queue/${foreign.id}/retry`])
      expect((await attorney()({ method: url.includes('trace') ? 'GET' : 'POST', url })).statusCode).toBe(
        403,
      );
    expect((await attorney()({ method: 'GET', url: '/api/pipeline/trace/999999' })).statusCode).toBe(404);
    expect(
      (
        await backend.as('u-viewer')({
          method: 'POST',
          url: `/api/pipeline/queue/${failed(() => true).id}/retry`,
        })
      ).statusCode,
    ).toBe(403);
  });

  it('records an OCR review decision with a corrected type', async () => {
    const target = state().documents.find(
      (d) => d.review_pending && state().cases.find((c) => c.id === d.case_id)!.firm_id === 1,
    )!;
    const classified = target.document_type;
    expect(classified).not.toBe('verified_answer');
    const res = await attorney()({
      method: 'PATCH',
      url: `/api/pipeline/review/${target.id}`,
      payload: { approved: false, corrections: { document_type: 'verified_answer' } },
    });
    expect(res.statusCode).toBe(200);
    expect(target).toMatchObject({
      review_pending: false,
      document_type: classified,
      confirmed_document_type: 'verified_answer',
    });
    for (const payload of [
      { approved: 'yes' },
      { approved: true, corrections: ['x'] },
      { approved: true, corrections: { document_type: 'DROP TABLE' } },
    ])
      expect(
        (await attorney()({ method: 'PATCH', url: `/api/pipeline/review/${target.id}`, payload })).statusCode,
      ).toBe(422);
  });
});

describe('intelligence runs of a case', () => {
  const pendingCase = () =>
    state().cases.find(
      (c) =>
        c.firm_id === 1 &&
        // not granted to anyone outside the firm
        !state().caseGrants.some((g) => g.case_id === c.id) &&
        state().documents.some(
          (d) => d.case_id === c.id && d.file_state === 'complete' && d.text_extracted && !d.has_intelligence,
        ),
    )!;

  it('starts an update once, follows it by workflow id, and extracts the pending documents', async () => {
    const c = pendingCase();
    const before = (await attorney()({ method: 'GET', url: `/api/pipeline/case/${c.id}/status` })).json();
    expect(before.pending_docs).toBeGreaterThan(0);
    const start = (await attorney()({ method: 'POST', url: `/api/pipeline/case/${c.id}/extract` })).json();
    expect(start).toMatchObject({ status: 'started', pending_docs: before.pending_docs });
    expect(start.workflow_id).toContain('/');
    expect(
      (await attorney()({ method: 'POST', url: `/api/pipeline/case/${c.id}/extract` })).json(),
    ).toMatchObject({ status: 'already_running', workflow_id: start.workflow_id });
    const statusUrl = `/api/pipeline/case/${c.id}/status?workflow_id=${encodeURIComponent(start.workflow_id)}`;
    expect((await attorney()({ method: 'GET', url: statusUrl })).json().workflow_status.status).toBe(
      'running',
    );
    const workflow = state().workflows.find((w) => w.id === start.workflow_id)!;
    workflow.started_at = new Date(0).toISOString();
    workflow.ready_at = 0;
    const after = (await attorney()({ method: 'GET', url: statusUrl })).json();
    expect(after.workflow_status.status).toBe('completed');
    expect(after.extracted_docs).toBe(before.extracted_docs + before.pending_docs);
    expect(
      (await attorney()({ method: 'POST', url: `/api/pipeline/case/${c.id}/extract` })).json().status,
    ).toBe('no_work');
  });

  it('regenerates the briefing, which then counts nothing new', async () => {
    const c = pendingCase();
    const start = (await attorney()({ method: 'POST', url: `/api/pipeline/case/${c.id}/brief` })).json();
    expect(start.status).toBe('started');
    finishAll();
    const since = (await attorney()({ method: 'GET', url: `/api/cases/${c.id}/new-since-briefing` })).json();
    expect(since).toMatchObject({ has_briefing: true, count: 0 });
  });

  it('refuses a viewer and a case of another firm', async () => {
    const c = pendingCase();
    expect(
      (await backend.as('u-viewer')({ method: 'POST', url: `/api/pipeline/case/${c.id}/extract` }))
        .statusCode,
    ).toBe(403);
    expect(
      (await backend.as('u-attorney2')({ method: 'GET', url: `/api/pipeline/case/${c.id}/status` }))
        .statusCode,
    ).toBe(403);
  });
});

describe('file-ingestion counts', () => {
  // Cases that hold a photograph and a failure or a junk file, so every count is exercised.
  const seed = seedState();
  const has = (caseId: number, test: (d: (typeof seed.documents)[number]) => boolean) =>
    seed.documents.some((d) => d.case_id === caseId && test(d));
  const cases = seed.cases
    .map((c) => c.id)
    .filter((id) => has(id, (d) => d.non_text !== null))
    .filter((id) => has(id, (d) => d.file_state === 'failed') || has(id, (d) => d.file_state === 'junk'))
    .slice(0, 4);

  it.each(cases)('integrity of case %i adds up and agrees with its failures', async (caseId) => {
    const get = async (path: string) =>
      (await backend.as('u-admin')({ method: 'GET', url: `/api/pipeline/case/${caseId}/${path}` })).json();
    const integrity = await get('integrity');
    const breakdown = await get('integrity/breakdown');
    const failures = await get('failures');
    const parts = ['processed', 'processing', 'failed', 'unaccounted', 'junk', 'dismissed', 'skipped'];
    expect(parts.reduce((sum, key) => sum + integrity[key], 0)).toBe(integrity.received);
    expect(integrity.failed + integrity.junk).toBeGreaterThan(0);
    expect(failures.failures.length).toBe(integrity.failed);
    expect(failures.junk.length).toBe(integrity.junk);
    expect(breakdown.non_text.total).toBe(integrity.skipped);
    expect(breakdown.file_ingestion.failed).toBe(integrity.failed);
    expect(breakdown.recovery.retryable).toBeLessThanOrEqual(integrity.failed);
  });
});
