import { testBackend, type TestBackend } from '../test-support.js';

let backend: TestBackend;
beforeEach(async () => {
  backend = await testBackend();
});
afterEach(() => backend.app.close());

const state = () => backend.ctx.store.state;
const get = async (userId: string, url: string) => {
  const res = await backend.as(userId)({ method: 'GET', url });
  expect(res.statusCode).toBe(200);
  return res.json();
};
const post = (userId: string, url: string, payload?: object) =>
  backend.as(userId)({ method: 'POST', url, ...(payload ? { payload } : {}) });

interface Row {
  document_id: number;
  case_id: number;
  stage: string;
  is_legacy: boolean;
  retryable: boolean;
  actionable_failure?: boolean;
  needs_decision: boolean;
  error_message: string | null;
}

const firmOf = (caseId: number) => state().cases.find((c) => c.id === caseId)!.firm_id;

describe('the processing queue', () => {
  it('holds a row of every kind, staged on cases 4, 9 and 4 first', async () => {
    const rows: Row[] = await get('u-admin', '/api/pipeline/queue?limit=100');
    expect(rows.filter((r) => r.stage === 'staged').map((r) => r.case_id)).toEqual([4, 9, 4]);
    expect(rows.some((r) => r.is_legacy && r.actionable_failure === true)).toBe(true);
    expect(rows.some((r) => r.error_message?.startsWith('no_text_recoverable:'))).toBe(true);
    expect(rows.some((r) => r.error_message?.toLowerCase().includes('photograph'))).toBe(true);
    expect(rows.some((r) => r.error_message?.toLowerCase().includes('media file'))).toBe(true);
    expect(rows.some((r) => r.stage === 'failed' && r.retryable && r.actionable_failure === undefined)).toBe(
      true,
    );
    const atLimit = rows.filter((r) => r.needs_decision);
    expect(atLimit.length).toBeGreaterThan(0);
    for (const r of atLimit) expect(r).toMatchObject({ actionable_failure: true, retryable: false });
  });

  it('filters by stage and keeps to the limit', async () => {
    const failed: Row[] = await get('u-admin', '/api/pipeline/queue?limit=100&status=failed');
    expect(failed.length).toBeGreaterThan(3);
    expect(new Set(failed.map((r) => r.stage))).toEqual(new Set(['failed']));
    expect(await get('u-admin', '/api/pipeline/queue?limit=2')).toHaveLength(2);
    for (const url of ['/api/pipeline/queue?limit=0', '/api/pipeline/queue?status=Drop%20table'])
      expect((await backend.as('u-admin')({ method: 'GET', url })).statusCode).toBe(422);
  });

  it('agrees with its statistics, before and after the staged rows are processed', async () => {
    const rows: Row[] = await get('u-admin', '/api/pipeline/queue?limit=500');
    const stats = await get('u-admin', '/api/pipeline/queue/stats');
    const actionable = rows.filter(
      (r) =>
        r.actionable_failure ??
        (r.stage === 'failed' && !/photograph|media file|^no_text/i.test(r.error_message ?? '')),
    );
    expect(stats.retryable_failures).toBe(actionable.filter((r) => r.retryable).length);
    expect(stats.decision_failures).toBe(actionable.filter((r) => !r.retryable).length);
    expect(stats.failed_attention).toBe(actionable.length);
    expect(stats.by_stage.staged).toBe(3);
    expect(stats.worker_available).toBe(false);
    expect(stats.needs_review).toBe((await get('u-admin', '/api/pipeline/review?limit=500')).length);

    for (const caseId of [4, 9])
      expect((await post('u-admin', `/api/pipeline/queue/process-staged?case_id=${caseId}`)).statusCode).toBe(
        200,
      );
    const after = await get('u-admin', '/api/pipeline/queue/stats');
    expect(after.by_stage.staged).toBeUndefined();
    expect(after.active).toBe(stats.active + 3);
    expect(after.in_flight).toBe(after.active);
  });

  it('processes one staged row and re-indexes a legacy row at once', async () => {
    const rows: Row[] = await get('u-admin', '/api/pipeline/queue?limit=100');
    const staged = rows.find((r) => r.stage === 'staged')!;
    expect((await post('u-admin', `/api/pipeline/queue/${staged.document_id}/retry`)).json()).toMatchObject({
      status: 'reprocessing',
    });
    const legacy = rows.find((r) => r.is_legacy)!;
    const reindexed = (await post('u-admin', `/api/pipeline/queue/${legacy.document_id}/retry`)).json();
    expect(reindexed).toMatchObject({ status: 'reprocessing', work: 'ocr_reindex' });
    expect(reindexed.chunks_indexed).toBeGreaterThan(0);
    const now: Row[] = await get('u-admin', '/api/pipeline/queue?limit=100');
    expect(now.find((r) => r.document_id === legacy.document_id)).toBeUndefined();
    expect(now.find((r) => r.document_id === staged.document_id)?.stage).not.toBe('staged');
  });
});

describe('the OCR review list', () => {
  it('lists completed documents waiting for review until a decision or a type correction', async () => {
    const items = await get('u-attorney', '/api/pipeline/review?limit=50');
    expect(items.length).toBeGreaterThan(2);
    expect(items.length).toBeLessThanOrEqual(50);
    const [first, second] = items;
    expect(first).toMatchObject({
      operational_state: expect.any(String),
      classification_alternatives: expect.any(Array),
    });
    const approve = await backend.as('u-attorney')({
      method: 'PATCH',
      url: `/api/pipeline/review/${first.document_id}`,
      payload: { approved: true, corrections: null },
    });
    expect(approve.statusCode).toBe(200);
    const corrected = await backend.as('u-attorney')({
      method: 'PATCH',
      url: `/api/pipeline/document/${second.document_id}/type`,
      payload: { document_type: 'medical_record' },
    });
    expect(corrected.statusCode).toBe(200);
    const ids = (await get('u-attorney', '/api/pipeline/review?limit=50')).map(
      (i: { document_id: number }) => i.document_id,
    );
    expect(ids).not.toContain(first.document_id);
    expect(ids).not.toContain(second.document_id);
  });
});

describe('intake holds', () => {
  it('lists the firm’s holds with their decisions, and a decided hold cannot be rejected', async () => {
    const holds = await get('u-attorney', '/api/pipeline/staging');
    expect(holds.length).toBeGreaterThan(0);
    for (const h of holds)
      expect(state().intakeHolds.find((x) => x.intake_id === h.intake_id)!.firm_id).toBe(1);
    const approved = holds.find((h: { staging_status: string }) => h.staging_status === 'approved');
    expect(Object.keys(approved).sort()).toEqual([
      'confidence',
      'created_at',
      'filename',
      'intake_id',
      'staging_status',
    ]);
    expect((await post('u-attorney', `/api/pipeline/staging/${approved.intake_id}/reject`)).statusCode).toBe(
      409,
    );
    const all = await get('u-admin', '/api/pipeline/staging');
    expect(all.length).toBe(state().intakeHolds.length);
  });
});

describe('access', () => {
  const reads = [
    '/api/pipeline/queue?limit=100',
    '/api/pipeline/queue/stats',
    '/api/pipeline/review?limit=50',
    '/api/pipeline/staging',
  ];

  it.each(['u-viewer', 'u-cfo'])('refuses %s every list', async (userId) => {
    for (const url of reads) expect((await backend.as(userId)({ method: 'GET', url })).statusCode).toBe(403);
  });

  it('shows an attorney only the rows of cases on their access', async () => {
    const visible = new Set(
      state()
        .cases.filter(
          (c) =>
            c.firm_id === 2 ||
            state().caseGrants.some((g) => g.user_id === 'u-attorney2' && g.case_id === c.id),
        )
        .map((c) => c.id),
    );
    const rows: Row[] = await get('u-attorney2', '/api/pipeline/queue?limit=500');
    const review: { case_id: number }[] = await get('u-attorney2', '/api/pipeline/review?limit=500');
    expect(rows.length).toBeGreaterThan(0);
    for (const { case_id } of [...rows, ...review]) expect(visible.has(case_id)).toBe(true);
    expect(rows.filter((r) => r.stage === 'staged').map((r) => r.case_id)).toEqual([4, 4]);
    expect(firmOf(9)).not.toBe(2);
    const stats = await get('u-attorney2', '/api/pipeline/queue/stats');
    expect(stats.canonical_truth.received_total).toBe(
      state().documents.filter((d) => visible.has(d.case_id) && d.superseded_by_id === null).length,
    );
  });

  it('keeps another firm’s recovery run out of the caller’s answer', async () => {
    const started = (
      await post('u-attorney', '/api/pipeline/portfolio/retry-failed', { include_empty_ocr: false })
    ).json();
    expect(started).toMatchObject({ already_running: false });
    const other = (
      await post('u-attorney2', '/api/pipeline/portfolio/retry-failed', { include_empty_ocr: false })
    ).json();
    expect(other.already_running).toBe(false);
    const again = (
      await post('u-attorney', '/api/pipeline/portfolio/retry-failed', { include_empty_ocr: true })
    ).json();
    expect(again).toEqual({ cases: started.cases, already_running: true });
  });
});
