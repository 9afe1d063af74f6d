import { testBackend, type TestBackend } from './test-support.js';

let backend: TestBackend;
beforeEach(async () => {
  backend = await testBackend({ DEVBACKEND_TEST_CONTROL: '1' });
});
afterEach(() => backend.app.close());

const control = (url: string, payload: object) => backend.control({ method: 'POST', url, payload });
const attorney = () => backend.as('u-attorney');
const trace = async (id: number) =>
  (await attorney()({ method: 'GET', url: `/api/pipeline/trace/${id}` })).json();
const follow = async (body: object = {}) =>
  (await control('/__control/cases/12/processing', body)).json().document_id as number;
const moveTo = (id: number, stage: string) => control(`/__control/documents/${id}/processing`, { stage });

describe('a followed document’s trace', () => {
  it('moves through every stage only when moved, and ends queryable', async () => {
    const id = await follow({ filename: 'Site safety plan.pdf' });
    expect(await trace(id)).toMatchObject({
      status: 'processing',
      stage: 'queued',
      filename: 'Site safety plan.pdf',
      case_id: 12,
      indexing: { status: 'not_indexed' },
      intelligence: { status: 'pending' },
    });
    for (const stage of ['downloading', 'text_extraction', 'grok_triage', 'claude_extraction']) {
      await moveTo(id, stage);
      expect(await trace(id)).toMatchObject({ status: 'processing', stage });
    }
    await moveTo(id, 'complete');
    const done = await trace(id);
    expect(done).toMatchObject({
      status: 'complete',
      stage: 'complete',
      indexing: { status: 'queryable', chunk_count: 6 },
      intelligence: { status: 'pending' },
      queryable: true,
    });
    expect(done.timestamps.completed_at).toEqual(expect.any(String));
    expect((await moveTo(id, 'queued')).statusCode).toBe(409);
  });

  it('fails at its stage each time it gets there, retries counted, without a reason when none is given', async () => {
    const id = await follow({ fails_at: 'grok_triage', retry_count: 1 });
    await moveTo(id, 'text_extraction');
    expect((await trace(id)).status).toBe('processing');
    await moveTo(id, 'grok_triage');
    expect(await trace(id)).toMatchObject({
      status: 'failed',
      stage: 'grok_triage',
      error: null,
      retry_count: 1,
    });

    // A retry processes in real time; the test's clock stands still meanwhile.
    vi.useFakeTimers({ toFake: ['Date'] });
    try {
      const retried = await attorney()({ method: 'POST', url: `/api/pipeline/queue/${id}/retry` });
      expect(retried.json()).toMatchObject({ ok: true, status: 'reprocessing' });
      expect(await trace(id)).toMatchObject({ status: 'processing', retry_count: 2 });
      vi.advanceTimersByTime(60_000);
      expect(await trace(id)).toMatchObject({ status: 'failed', stage: 'grok_triage', retry_count: 2 });
    } finally {
      vi.useRealTimers();
    }
  });

  it.each([
    ['an enrichment that fails', { enrichment_fails: true }, 'queryable', 'failed', null],
    ['an updated version put in place', { refused: false }, 'queryable', 'pending', 'applied'],
    ['an updated version refused', { refused: true }, 'supersession_refused', 'pending', 'refused'],
  ])('ends %s as told', async (_what, scenario, indexing, intelligence, supersession) => {
    const replaced = backend.ctx.store.state.documents.find((d) => d.case_id === 12)!;
    const updates = 'refused' in scenario;
    const id = await follow({ ...scenario, ...(updates ? { replaces: replaced.id } : {}) });
    if (updates) expect((await trace(id)).indexing.status).toBe('supersession_pending');
    await moveTo(id, 'complete');
    const done = await trace(id);
    expect(done).toMatchObject({
      status: 'complete',
      indexing: { status: indexing },
      intelligence: { status: intelligence },
    });
    expect(done.supersession?.status ?? null).toBe(supersession);
    expect(replaced.superseded_by_id === id).toBe(supersession === 'applied');
  });

  it('refuses what it cannot follow', async () => {
    for (const body of [{ fails_at: 'printing' }, { retry_count: -1 }, { error: 4 }, { replaces: 999999 }])
      expect((await control('/__control/cases/12/processing', body)).statusCode).toBe(400);
    expect((await control('/__control/cases/999999/processing', {})).statusCode).toBe(404);
    const id = await follow();
    expect((await moveTo(id, 'printing')).statusCode).toBe(400);
    expect((await control('/__control/documents/999999/processing', { stage: 'queued' })).statusCode).toBe(
      404,
    );
  });
});
