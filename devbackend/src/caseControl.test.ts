import { testBackend, type TestBackend } from './test-support.js';

let backend: TestBackend;
beforeEach(async () => {
  backend = await testBackend({ DEVBACKEND_TEST_CONTROL: '1' });
});
afterEach(() => backend.app.close());

const control = (url: string, payload: object) => backend.control({ method: 'POST', url, payload });
const admin = (url: string, method: 'GET' | 'POST' = 'GET') => backend.as('u-admin')({ method, url });

describe('case control', () => {
  it('files a document that the case’s pulse then shows first', async () => {
    const before = (await admin('/api/cases/12/pulse')).json();
    const filed = await control('/__control/cases/12/documents', { filename: 'Supplemental bill.pdf' });
    expect(filed.statusCode).toBe(200);
    const after = (await admin('/api/cases/12/pulse')).json();
    expect(after.recent_changes[0]).toMatchObject({
      kind: 'document_added',
      document_id: filed.json().document_id,
      label: 'Supplemental bill.pdf',
    });
    expect(after).not.toEqual(before);
    expect((await control('/__control/cases/9999/documents', {})).statusCode).toBe(404);
  });

  it('files a document of the page texts given, whose text and PDF hold them, refusing others', async () => {
    const pages = ['1. The first page holds this numbered paragraph.', '1. The second page holds another.'];
    const filed = await control('/__control/cases/12/documents', { filename: 'Two pages.pdf', pages });
    const id = filed.json().document_id;
    expect((await admin(`/api/chat/document/${id}/text`)).json().text).toContain('second page holds another');
    const record = (await admin('/api/cases/12')).json().documents.find((d: { id: number }) => d.id === id);
    expect(record).toMatchObject({ page_count: 2, text_extracted: true });
    const bytes = await admin(`/api/pipeline/document/${id}/content`);
    expect(bytes.headers['content-type']).toMatch(/^application\/pdf/);
    for (const bad of [[], ['a', 3], 'one page'])
      expect((await control('/__control/cases/12/documents', { pages: bad })).statusCode).toBe(400);
  });

  it('replaces a case’s action items, refusing anything but a list of items', async () => {
    const items = [{ id: 1, action: 'Depose the foreman', deadline: '2024-03-05', priority: 'urgent' }];
    expect((await control('/__control/cases/12/action-items', { items })).statusCode).toBe(200);
    expect((await admin('/api/cases/12')).json().action_items).toEqual(items);
    expect((await control('/__control/cases/12/action-items', { items: ['x'] })).statusCode).toBe(400);
    expect((await control('/__control/cases/9999/action-items', { items })).statusCode).toBe(404);
  });

  it('ends the next briefing of a case as told, writing no briefing, and advances running work', async () => {
    expect(
      (await control('/__control/workflows/outcome', { kind: 'brief', case_id: 12, status: 'failed' }))
        .statusCode,
    ).toBe(200);
    const briefing = (await admin('/api/cases/12')).json().case_briefing;
    const started = (await admin('/api/pipeline/case/12/brief', 'POST')).json();
    const status = () =>
      admin(`/api/pipeline/case/12/status?workflow_id=${encodeURIComponent(started.workflow_id)}`);
    expect((await status()).json().workflow_status.status).toBe('running');
    const moved = await control('/__control/workflows/advance', { ms: 60_000 });
    expect(moved.json().workflows).toEqual([{ workflow_id: started.workflow_id, status: 'failed' }]);
    expect((await status()).json().workflow_status.status).toBe('failed');
    expect((await admin('/api/cases/12')).json().case_briefing).toEqual(briefing);

    // Told once: the next briefing completes and replaces the old one.
    const next = (await admin('/api/pipeline/case/12/brief', 'POST')).json();
    await control('/__control/workflows/advance', { ms: 60_000 });
    const done = await admin(
      `/api/pipeline/case/12/status?workflow_id=${encodeURIComponent(next.workflow_id)}`,
    );
    expect(done.json().workflow_status.status).toBe('completed');
    expect((await admin('/api/cases/12')).json().case_briefing.generated_at > briefing.generated_at).toBe(
      true,
    );
  });

  it('holds the workflows still against real time until the test moves their clock', async () => {
    vi.useFakeTimers({ toFake: ['Date'] });
    try {
      await control('/__control/workflows/hold', {});
      const started = (await admin('/api/pipeline/case/12/brief', 'POST')).json();
      const status = async () =>
        (
          await admin(`/api/pipeline/case/12/status?workflow_id=${encodeURIComponent(started.workflow_id)}`)
        ).json().workflow_status.status;
      vi.setSystemTime(Date.now() + 10 * 60_000);
      expect(await status()).toBe('running');
      await control('/__control/workflows/advance', { ms: 8_000 });
      expect(await status()).toBe('completed');
    } finally {
      vi.useRealTimers();
    }
  });

  it('holds a retried file in processing until the test moves the clock past its processing', async () => {
    vi.useFakeTimers({ toFake: ['Date'] });
    try {
      await control('/__control/workflows/hold', {});
      // Case 21 holds a failed scan below its retry limit.
      const failed = (await admin('/api/pipeline/case/21/failures')).json().failures;
      const scan = failed.find((f: { retryable: boolean }) => f.retryable);
      expect((await admin(`/api/pipeline/queue/${scan.document_id}/retry`, 'POST')).json().status).toBe(
        'reprocessing',
      );
      const processing = async () => (await admin('/api/pipeline/case/21/integrity')).json().processing;
      vi.setSystemTime(Date.now() + 10 * 60_000);
      expect(await processing()).toBe(1);
      await control('/__control/workflows/advance', { ms: 5_000 });
      expect(await processing()).toBe(1);
      await control('/__control/workflows/advance', { ms: 1_000 });
      expect(await processing()).toBe(0);
      expect((await admin(`/api/pipeline/trace/${scan.document_id}`)).json().status).toBe('complete');
    } finally {
      vi.useRealTimers();
    }
  });

  it.each([
    ['/__control/workflows/outcome', { kind: 'brief', case_id: 12, status: 'completed' }],
    ['/__control/workflows/outcome', { kind: 'sleep', case_id: 12, status: 'failed' }],
    ['/__control/workflows/outcome', { kind: 'brief', case_id: 12, status: 'continued_as_new' }],
    ['/__control/workflows/outcome', { kind: 'brief', case_id: null, status: 'failed' }],
    ['/__control/workflows/advance', { ms: -5 }],
  ])('refuses %s with %j', async (url, body) => {
    expect((await control(url, body)).statusCode).toBe(400);
  });

  describe('intake runs', () => {
    const start = async (payload: object) => {
      await control('/__control/workflows/hold', {});
      const run = (
        await backend.as('u-admin')({
          method: 'POST',
          url: '/api/pipeline/intake/run',
          payload: { source: 'google_drive', folder_ref: 'folder-7', ...payload },
        })
      ).json();
      const read = async () =>
        (await admin(`/api/pipeline/intake/run/${encodeURIComponent(run.workflow_id)}`)).json();
      return read;
    };

    it('tells how far a run got, on the held clock, until it is filed', async () => {
      const read = await start({ case_id: 12 });
      expect(await read()).toMatchObject({
        status: 'RUNNING',
        note: expect.stringMatching(/^Downloading .*: 0 of \d files done\.$/),
      });
      await control('/__control/workflows/advance', { ms: 6_000 });
      expect((await read()).note).toMatch(/: [1-9] of \d files done\./);
      await control('/__control/workflows/advance', { ms: 6_000 });
      expect(await read()).toMatchObject({ status: 'COMPLETED', note: 'Filed into case #12' });
    });

    it.each([
      ['failed', 'FAILED'],
      ['terminated', 'TERMINATED'],
      ['canceled', 'CANCELED'],
      ['timed_out', 'TIMED_OUT'],
    ])('ends a run into a new case %s when told', async (told, status) => {
      expect(
        (await control('/__control/workflows/outcome', { kind: 'intake_run', case_id: null, status: told }))
          .statusCode,
      ).toBe(200);
      const read = await start({ claimant_name: 'Ana Lima' });
      await control('/__control/workflows/advance', { ms: 12_000 });
      expect((await read()).status).toBe(status);
      expect(backend.ctx.store.state.cases.some((c) => c.claimant_name === 'Ana Lima')).toBe(false);
    });

    it('continues a run as new when told: said once, then it runs again and completes', async () => {
      await control('/__control/workflows/outcome', {
        kind: 'intake_run',
        case_id: 12,
        status: 'continued_as_new',
      });
      const read = await start({ case_id: 12 });
      await control('/__control/workflows/advance', { ms: 12_000 });
      expect((await read()).status).toBe('CONTINUED_AS_NEW');
      expect((await read()).status).toBe('RUNNING');
      await control('/__control/workflows/advance', { ms: 12_000 });
      expect((await read()).status).toBe('COMPLETED');
    });
  });
});
