import { multipart, testBackend, type TestBackend } from '../test-support.js';

let backend: TestBackend;
beforeEach(async () => {
  backend = await testBackend({ DEVBACKEND_TEST_CONTROL: '1' });
});
afterEach(() => backend.app.close());

const state = () => backend.ctx.store.state;
const send = (userId: string, method: 'GET' | 'POST', url: string, payload?: object) =>
  backend.as(userId)({ method, url, ...(payload ? { payload } : {}) });
const upload = (userId: string, id: number, name: string, text = `%PDF-1.4\n${name}`) =>
  backend.as(userId)({
    method: 'POST',
    url: `/api/submissions/${id}/files`,
    ...multipart({}, { name, bytes: new TextEncoder().encode(text), type: 'application/pdf' }),
  });

interface Entry {
  name: string;
  flags: string[];
  r2_key?: string;
}

async function draft(manifest: object[], caption: string | null = 'Ruiz v. Northgate') {
  const res = await send('u-attorney', 'POST', '/api/submissions', { case_caption: caption, manifest });
  expect(res.statusCode).toBe(201);
  return res.json() as { id: number; manifest: Entry[]; status: string; cost_estimate: object };
}

describe('a client organisation’s submission', () => {
  it('flags the manifest as the server checks it and estimates the work', async () => {
    const s = await draft([
      { name: 'Blank.pdf', size: 0, content_type: 'application/pdf' },
      { name: 'Scan.pdf', size: 250 * 1024 * 1024, content_type: 'application/pdf' },
      { name: 'Model.dwg', size: 10, content_type: null },
      { name: 'Walkthrough.mp4', size: 1000, content_type: 'video/mp4' },
      { name: 'Photos.zip', size: 1000, content_type: 'application/zip' },
      { name: 'Letter.pdf', size: 10, content_type: 'application/pdf' },
      { name: 'letter.PDF', size: 10, content_type: 'application/pdf' },
    ]);
    expect(s.status).toBe('draft');
    expect(s.manifest.map((f) => [f.name, f.flags])).toEqual([
      ['Blank.pdf', ['empty']],
      ['Scan.pdf', ['oversized']],
      ['Model.dwg', ['unsupported_type']],
      ['Walkthrough.mp4', ['media_no_extraction']],
      ['Photos.zip', ['archive_not_expanded']],
      ['Letter.pdf', ['duplicate_name']],
      ['letter.PDF', ['duplicate_name']],
    ]);
    expect(s.cost_estimate).toMatchObject({ cost_usd_low: expect.any(Number), duration_minutes: [1, 2] });
  });

  it('stores each file once by its manifest name, keeping a path-like name as data', async () => {
    const name = '../../etc/passwd.pdf';
    const s = await draft([
      { name, size: 5, content_type: 'application/pdf' },
      { name: 'Report.pdf', size: 5, content_type: null },
    ]);
    expect((await upload('u-attorney', s.id, name)).statusCode).toBe(201);
    expect((await upload('u-attorney', s.id, name)).statusCode).toBe(409);
    expect((await upload('u-attorney', s.id, 'Stranger.pdf')).statusCode).toBe(422);
    const stored = state().submissions.find((row) => row.id === s.id)!.manifest;
    expect(stored.map((f) => [f.name, f.r2_key])).toEqual([
      [name, `submissions/${s.id}/1`],
      ['Report.pdf', undefined],
    ]);
  });

  it('is submitted once a file is stored, and lists only its own organisation', async () => {
    const s = await draft([{ name: 'Report.pdf', size: 5, content_type: null }], null);
    expect((await send('u-attorney', 'POST', `/api/submissions/${s.id}/submit`)).statusCode).toBe(409);
    await upload('u-attorney', s.id, 'Report.pdf');
    expect((await send('u-attorney', 'POST', `/api/submissions/${s.id}/submit`)).statusCode).toBe(200);
    expect((await send('u-attorney', 'POST', `/api/submissions/${s.id}/submit`)).statusCode).toBe(409);
    expect((await upload('u-attorney', s.id, 'Report.pdf')).statusCode).toBe(409);

    const mine = (await send('u-attorney', 'GET', '/api/submissions')).json().submissions;
    expect(mine.find((row: { id: number }) => row.id === s.id)).toMatchObject({
      status: 'submitted',
      case_caption: null,
    });
    expect(new Set(mine.map((row: { status: string }) => row.status))).toEqual(
      new Set(['draft', 'submitted', 'approved', 'rejected']),
    );
    const theirs = (await send('u-attorney2', 'GET', '/api/submissions')).json().submissions;
    expect(theirs.some((row: { id: number }) => row.id === s.id)).toBe(false);
    expect((await upload('u-attorney2', s.id, 'Report.pdf')).statusCode).toBe(404);
  });

  it.each([
    ['an administrator without an organisation', 'u-admin', 403],
    ['a viewer', 'u-viewer', 403],
    ['the finance role', 'u-cfo', 403],
  ])('is refused to %s', async (_who, user, status) => {
    expect((await send(user, 'GET', '/api/submissions')).statusCode).toBe(status);
    const res = await send(user, 'POST', '/api/submissions', {
      case_caption: null,
      manifest: [{ name: 'a.pdf', size: 1, content_type: null }],
    });
    expect(res.statusCode).toBe(status);
  });

  it.each([
    ['no manifest', { case_caption: null }],
    ['an empty manifest', { case_caption: null, manifest: [] }],
    ['a negative size', { case_caption: null, manifest: [{ name: 'a.pdf', size: -1, content_type: null }] }],
    [
      'a caption that is not text',
      { case_caption: 4, manifest: [{ name: 'a.pdf', size: 1, content_type: null }] },
    ],
  ])('refuses a draft with %s', async (_what, payload) => {
    expect((await send('u-attorney', 'POST', '/api/submissions', payload)).statusCode).toBe(422);
  });
});

describe('the review', () => {
  const review = async () => (await send('u-admin', 'GET', '/api/admin/submissions')).json().submissions;

  it('lists every organisation’s submissions with who sent them', async () => {
    const rows = await review();
    expect(rows.find((r: { id: number }) => r.id === 6)).toMatchObject({
      org_name: 'Pellman Reyes Defense Group',
      submitted_by_email: 'marcus.bell@pellmanreyes.com',
      status: 'submitted',
    });
  });

  it('approves onto a new case, staging and processing the stored files', async () => {
    const before = state().cases.length;
    const res = await send('u-admin', 'POST', '/api/admin/submissions/1/approve', { case_id: null });
    expect(res.json()).toEqual({
      case_id: before + 1,
      created_case: true,
      documents_staged: 2,
      batch_already_running: false,
      batch_error: null,
    });
    const docs = state().documents.filter((d) => d.case_id === before + 1);
    expect(docs.map((d) => d.file_state)).toEqual(['processing', 'processing']);
    expect(state().cases.at(-1)).toMatchObject({ case_caption: 'Alvarez v. Bridgeview Towers', firm_id: 1 });
    expect(
      (await send('u-admin', 'POST', '/api/admin/submissions/1/approve', { case_id: 12 })).statusCode,
    ).toBe(409);
  });

  it.each([
    ['by its caption', 'Ruiz v. Northgate', 'Ruiz v. Northgate'],
    ['after the submission when its caption is blanks', ' \t ', null],
    ['after the submission when its caption is invisible characters', '\u200b\u2060\u0000', null],
  ])('names a new case %s', async (_what, caption, named) => {
    const s = await draft([{ name: 'Report.pdf', size: 5, content_type: null }], caption);
    await upload('u-attorney', s.id, 'Report.pdf');
    expect((await send('u-attorney', 'POST', `/api/submissions/${s.id}/submit`)).statusCode).toBe(200);
    const res = await send('u-admin', 'POST', `/api/admin/submissions/${s.id}/approve`, { case_id: null });
    expect(res.statusCode).toBe(200);
    const opened = state().cases.find((c) => c.id === res.json().case_id)!;
    expect(opened.case_caption).toBe(named ?? `Submission #${s.id}`);
  });

  it('approves onto an existing case; a processing run that does not start leaves the files staged', async () => {
    await backend.control({
      method: 'POST',
      url: '/__control/submissions',
      payload: { batch_error: 'Workflow service unreachable.' },
    });
    const res = await send('u-admin', 'POST', '/api/admin/submissions/2/approve', { case_id: 12 });
    expect(res.json()).toMatchObject({ case_id: 12, created_case: false, documents_staged: 2 });
    expect(res.json().batch_error).toBe('Workflow service unreachable.');
    const queue = (await send('u-admin', 'GET', '/api/pipeline/queue?status=staged')).json();
    expect(
      queue.filter((r: { case_id: number }) => r.case_id === 12).map((r: { filename: string }) => r.filename),
    ).toEqual(expect.arrayContaining(['Complaint.pdf', 'Bill of Particulars.pdf']));
    expect((await review()).find((r: { id: number }) => r.id === 2)).toMatchObject({
      status: 'approved',
      case_id: 12,
    });
  });

  it.each([
    ['a case id as text', { case_id: '12' }, 422],
    ['a case that does not exist', { case_id: 99999 }, 404],
  ])('refuses an approval naming %s', async (_what, payload, status) => {
    expect((await send('u-admin', 'POST', '/api/admin/submissions/1/approve', payload)).statusCode).toBe(
      status,
    );
    expect(state().submissions.find((s) => s.id === 1)!.status).toBe('submitted');
  });

  it('returns a submission with the reason trimmed, never with a blank one', async () => {
    expect(
      (await send('u-admin', 'POST', '/api/admin/submissions/1/reject', { reason: '   ' })).statusCode,
    ).toBe(422);
    expect(
      (await send('u-admin', 'POST', '/api/admin/submissions/1/reject', { reason: ' Add the complaint. ' }))
        .statusCode,
    ).toBe(200);
    const mine = (await send('u-attorney', 'GET', '/api/submissions')).json().submissions;
    expect(mine.find((r: { id: number }) => r.id === 1)).toMatchObject({
      status: 'rejected',
      reject_reason: 'Add the complaint.',
    });
    expect(
      (await send('u-admin', 'POST', '/api/admin/submissions/3/reject', { reason: 'x' })).statusCode,
    ).toBe(409);
  });

  it.each(['u-attorney', 'u-viewer', 'u-cfo'])('refuses %s', async (user) => {
    for (const [method, url, payload] of [
      ['GET', '/api/admin/submissions'],
      ['POST', '/api/admin/submissions/1/approve', { case_id: null }],
      ['POST', '/api/admin/submissions/1/reject', { reason: 'no' }],
      ['GET', '/api/admin/silos/health'],
    ] as const)
      expect((await send(user, method, url, payload)).statusCode).toBe(403);
    expect(state().submissions.find((s) => s.id === 1)!.status).toBe('submitted');
  });
});

describe('the silo probe, as the control surface sets it', () => {
  const probe = async (mode: string) => {
    await backend.control({
      method: 'POST',
      url: '/__control/submissions',
      payload: { silo_health: mode },
    });
    return (await send('u-admin', 'GET', '/api/admin/silos/health')).json();
  };

  it('reports nothing probed', async () => {
    expect(await probe('empty')).toEqual({ checked: 0, healthy: 0, silos: [] });
  });

  it('has every other silo refuse, and the first answer slowly', async () => {
    const report = await probe('failing');
    const refused = report.silos.filter((s: { detail: unknown }) =>
      String(s.detail).startsWith('connection refused'),
    );
    expect(refused.length).toBe(Math.floor(report.checked / 2));
    expect(refused.every((s: { ok: boolean }) => !s.ok)).toBe(true);
    expect(report.healthy).toBe(report.silos.filter((s: { ok: boolean }) => s.ok).length);
    expect(report.silos[0]).toMatchObject({
      ok: true,
      detail: { latency_ms: expect.any(Number) },
      warning: 'Answered slowly',
    });
  });

  it('refuses a mode it does not know', async () => {
    const res = await backend.control({
      method: 'POST',
      url: '/__control/submissions',
      payload: { silo_health: 'odd' },
    });
    expect(res.statusCode).toBe(400);
  });
});
