import { testBackend, type TestBackend } from '../test-support.js';

let backend: TestBackend;
beforeEach(async () => {
  backend = await testBackend();
});
afterEach(() => backend.app.close());

const state = () => backend.ctx.store.state;
const admin = () => backend.as('u-admin');
const hold = (test: (h: ReturnType<typeof state>['intakeHolds'][number]) => boolean) =>
  state().intakeHolds.find(test)!;

describe('intake holds', () => {
  it('approves a matched hold into its case, once', async () => {
    const h = hold((x) => x.case_id !== null);
    const res = await admin()({ method: 'POST', url: `/api/pipeline/staging/${h.intake_id}/approve` });
    expect(res.json()).toMatchObject({
      intake_id: h.intake_id,
      staging_status: 'approved',
      case_id: h.case_id,
    });
    const record = (await admin()({ method: 'GET', url: `/api/cases/${h.case_id}` })).json();
    expect(record.documents.map((d: { id: number }) => d.id)).toContain(res.json().document_id);
    expect(
      (await admin()({ method: 'POST', url: `/api/pipeline/staging/${h.intake_id}/reject` })).statusCode,
    ).toBe(409);
  });

  it('asks for a reassignment when a hold has no case match', async () => {
    const h = hold((x) => x.case_id === null);
    const approve = await admin()({ method: 'POST', url: `/api/pipeline/staging/${h.intake_id}/approve` });
    expect(approve.statusCode).toBe(409);
    const target = state().cases[5]!;
    for (const case_id of ['6', 0, null]) {
      const bad = await admin()({
        method: 'POST',
        url: `/api/pipeline/staging/${h.intake_id}/reassign`,
        payload: { case_id },
      });
      expect(bad.statusCode).toBe(422);
    }
    const res = await admin()({
      method: 'POST',
      url: `/api/pipeline/staging/${h.intake_id}/reassign`,
      payload: { case_id: target.id },
    });
    expect(res.json()).toMatchObject({ staging_status: 'approved', case_id: target.id });
  });

  it('shows a firm only its own holds, and keeps viewers out', async () => {
    const h = hold((x) => x.firm_id === 1);
    expect(
      (
        await backend.as('u-attorney2')({
          method: 'POST',
          url: `/api/pipeline/staging/${h.intake_id}/reject`,
        })
      ).statusCode,
    ).toBe(404);
    expect(
      (await backend.as('u-viewer')({ method: 'POST', url: `/api/pipeline/staging/${h.intake_id}/reject` }))
        .statusCode,
    ).toBe(403);
    expect(
      (
        await backend.as('u-attorney')({ method: 'POST', url: `/api/pipeline/staging/${h.intake_id}/reject` })
      ).json(),
    ).toEqual({
      intake_id: h.intake_id,
      staging_status: 'rejected',
    });
  });

  it('will not reassign a hold into a case outside the user’s access', async () => {
    const h = hold((x) => x.firm_id === 1);
    const foreign = state().cases.find(
      (c) => c.firm_id === 2 && !state().caseGrants.some((g) => g.case_id === c.id),
    )!;
    const res = await backend.as('u-attorney')({
      method: 'POST',
      url: `/api/pipeline/staging/${h.intake_id}/reassign`,
      payload: { case_id: foreign.id },
    });
    expect(res.statusCode).toBe(403);
    expect(h.staging_status).toBe('pending');
  });
});

describe('portfolio recovery and clean-up', () => {
  it('previews what a recovery would touch and starts it once', async () => {
    const preview = (await admin()({ method: 'GET', url: '/api/pipeline/portfolio/retry-preview' })).json();
    expect(preview.totals.failures).toBeGreaterThan(0);
    // Only failures at their retry limit wait for a decision; a damaged file is no such failure.
    const atLimit = state().documents.filter((d) => d.file_state === 'failed' && d.retry_count >= 5);
    expect(preview.totals.needs_decision).toBe(atLimit.length);
    expect(atLimit.length).toBeGreaterThan(0);
    expect(preview.totals.cases).toBe(preview.cases.length);
    expect(
      (await admin()({ method: 'POST', url: '/api/pipeline/portfolio/retry-failed', payload: {} }))
        .statusCode,
    ).toBe(422);
    const run = (
      await admin()({
        method: 'POST',
        url: '/api/pipeline/portfolio/retry-failed',
        payload: { include_empty_ocr: false },
      })
    ).json();
    expect(run.cases).toBeGreaterThan(0);
    expect(run.already_running).toBe(false);
    const again = (
      await admin()({
        method: 'POST',
        url: '/api/pipeline/portfolio/retry-failed',
        payload: { include_empty_ocr: true },
      })
    ).json();
    expect(again).toMatchObject({ cases: run.cases, already_running: true });
  });

  it('starts the clean-up from a JSON request without a body', async () => {
    const preview = (
      await admin()({ method: 'GET', url: '/api/pipeline/review-queue/cleanup-preview' })
    ).json();
    expect(preview.reclassify + preview.poor_ocr_clear_now).toBeGreaterThan(0);
    const res = await admin()({
      method: 'POST',
      url: '/api/pipeline/review-queue/cleanup',
      headers: { 'content-type': 'application/json' },
    });
    expect(res.statusCode).toBe(200);
    // A document can be in both groups; the run touches it once.
    expect(res.json().already_running).toBe(false);
    expect(res.json().queued).toBeGreaterThanOrEqual(
      Math.max(preview.reclassify, preview.poor_ocr_clear_now),
    );
    expect(res.json().queued).toBeLessThanOrEqual(preview.reclassify + preview.poor_ocr_clear_now);
    for (const w of state().workflows) w.ready_at = 0;
    const after = (
      await admin()({ method: 'GET', url: '/api/pipeline/review-queue/cleanup-preview' })
    ).json();
    expect([after.reclassify, after.poor_ocr_clear_now]).toEqual([0, 0]);
    const broken = await admin()({
      method: 'POST',
      url: '/api/pipeline/review-queue/cleanup',
      headers: { 'content-type': 'application/json' },
      payload: '{oops',
    });
    expect(broken.statusCode).toBe(400);
  });

  it('keeps the portfolio actions to writers, each over their own cases', async () => {
    expect(
      (await backend.as('u-viewer')({ method: 'GET', url: '/api/pipeline/portfolio/retry-preview' }))
        .statusCode,
    ).toBe(403);
    const mine = (
      await backend.as('u-attorney2')({ method: 'GET', url: '/api/pipeline/portfolio/retry-preview' })
    ).json();
    for (const c of mine.cases)
      expect(state().cases.find((row) => row.id === c.case_id)!.firm_id === 2 || c.case_id === 3).toBe(true);
  });
});

describe('cloud-folder intake', () => {
  const manifest = (payload: object) =>
    admin()({ method: 'POST', url: '/api/pipeline/intake/manifest', payload });

  it('previews a folder without taking anything in', async () => {
    const before = state().documents.length;
    const res = (
      await manifest({ source: 'google_drive', folder_ref: '1AbC_def-2', case_id: 4, margin_multiplier: 3 })
    ).json();
    expect(res.file_count).toBeGreaterThan(0);
    expect(res.supported_count).toBeLessThanOrEqual(res.file_count);
    expect(res.estimate.client_price_usd).toBeCloseTo(res.estimate.internal_cost_usd * 3, 1);
    expect(state().documents.length).toBe(before);
  });

  it.each([
    [{ source: 'dropbox', folder_ref: 'a' }, 422],
    [{ source: 'google_drive', folder_ref: 'https://drive.example/folders/a b' }, 422],
    [{ source: 'google_drive', folder_ref: '' }, 422],
    [{ source: 'google_drive', folder_ref: 'a', margin_multiplier: 'lots' }, 422],
    [{ source: 'google_drive', folder_ref: 'a', case_id: 99999 }, 404],
    [{ source: 'google_drive', folder_ref: 'notfound-1' }, 404],
  ])('refuses the preview %j with %i', async (payload, status) => {
    expect((await manifest(payload)).statusCode).toBe(status);
  });

  it('runs an intake into a new case and reports it by its (encoded) workflow id', async () => {
    const run = (
      await admin()({
        method: 'POST',
        url: '/api/pipeline/intake/run',
        payload: {
          source: 'google_drive',
          folder_ref: 'folder-9',
          claimant_name: 'Ana Lima',
          case_id: null,
          with_briefing: true,
          model: null,
        },
      })
    ).json();
    expect(run.status).toBe('started');
    const url = `/api/pipeline/intake/run/${encodeURIComponent(run.workflow_id)}`;
    expect((await admin()({ method: 'GET', url })).json()).toMatchObject({
      workflow_id: run.workflow_id,
      status: 'RUNNING',
    });
    for (const w of state().workflows) w.ready_at = 0;
    expect((await admin()({ method: 'GET', url })).json().status).toBe('COMPLETED');
    const created = state().cases.find((c) => c.claimant_name === 'Ana Lima')!;
    expect(created.case_briefing).toBeTruthy();
    expect(state().documents.some((d) => d.case_id === created.id)).toBe(true);
    expect((await backend.as('u-attorney')({ method: 'GET', url })).statusCode).toBe(404);
  });

  it('needs a claimant or a case, and runs a folder once at a time', async () => {
    const run = (payload: object) =>
      admin()({
        method: 'POST',
        url: '/api/pipeline/intake/run',
        payload: { source: 'google_drive', folder_ref: 'f-1', ...payload },
      });
    expect((await run({ claimant_name: '  ' })).statusCode).toBe(422);
    expect((await run({ case_id: 4 })).json().status).toBe('started');
    expect((await run({ case_id: 4 })).json().status).toBe('already_running');
  });
});
