import { strFromU8, unzipSync } from 'fflate';
import { testBackend, type TestBackend } from '../test-support.js';

let backend: TestBackend;
beforeEach(async () => {
  backend = await testBackend();
});
afterEach(() => backend.app.close());

// Case 12 belongs to the firm of u-attorney and u-viewer; case 2 to a firm neither belongs to.
const as = (user: string | null) => backend.as(user);
const start = (user: string, templateId: string, inputs: unknown = { case_id: '12' }) =>
  as(user)({ method: 'POST', url: `/api/workflows/templates/${templateId}/run`, payload: { inputs } });
const status = (runId: number) =>
  as('u-attorney')({ method: 'GET', url: `/api/workflows/runs/${runId}/status` });
const history = (user = 'u-attorney', query = '?case_id=12') =>
  as(user)({ method: 'GET', url: `/api/workflows/runs${query}` });

type Run = { run_id: number; template_id: string; status: string; created_by: string; case_id: number };

/** A seeded run of case 12. */
const caseRun = async (templateId: string): Promise<Run> =>
  (await history()).json().find((r: Run) => r.template_id === templateId);

describe('workflow templates and runs', () => {
  it('offers templates in all five module categories', async () => {
    const templates = (await as('u-viewer')({ method: 'GET', url: '/api/workflows/templates' })).json();
    expect(new Set(templates.map((t: { category: string }) => t.category))).toEqual(
      new Set(['investigation', 'discovery', 'motion_practice', 'work_product', 'coverage']),
    );
    expect(templates[0]).toEqual({
      id: expect.any(String),
      title: expect.any(String),
      description: expect.any(String),
      category: expect.any(String),
    });
    expect((await as(null)({ method: 'GET', url: '/api/workflows/templates' })).statusCode).toBe(401);
  });

  it.each([
    ['discovery_demand', 'complete', null],
    ['site_inspection_summary', 'failed', 'No site inspection reports are on file for this case.'],
  ])('moves a %s run one stage per status read until it is %s', async (templateId, end, error) => {
    const started = await start('u-attorney', templateId);
    expect(started.statusCode).toBe(200);
    const { run_id: runId } = started.json();
    const seen = [];
    for (let i = 0; i < 6; i++) seen.push((await status(runId)).json());
    expect(seen.map((s) => s.stage)).toEqual([
      'queued',
      'fetching_facts',
      'searching_caselaw',
      'drafting_document',
      end,
      end,
    ]);
    expect(seen.map((s) => s.status)).toEqual(['queued', 'running', 'running', 'running', end, end]);
    expect(seen.at(-1).error).toBe(error);
    const listed = (await history()).json().find((r: Run) => r.run_id === runId);
    expect(listed).toMatchObject({ status: end, created_by: 'Dana Okoro', case_id: 12 });
    expect(listed.output === null).toBe(end === 'failed');
  });

  it('lists the runs of visible cases only, newest first, with the backend’s own runs', async () => {
    const runs: Run[] = (await history()).json();
    expect(runs.every((r) => r.case_id === 12)).toBe(true);
    expect(runs.some((r) => r.created_by === 'system')).toBe(true);
    const times = runs.map((r: { started_at?: string } & Run) => r.started_at!);
    expect(times).toEqual([...times].sort().reverse());
    const all: Run[] = (await history('u-attorney', '')).json();
    expect(all.some((r) => r.case_id === 12)).toBe(true);
    expect(all.some((r) => r.case_id === 2)).toBe(false);
    expect((await history('u-attorney', '?case_id=2')).statusCode).toBe(403);
    expect((await history('u-attorney', '?case_id=abc')).statusCode).toBe(422);
  });

  const runCall =
    (user: string, method: 'GET' | 'POST' | 'DELETE', templateId: string, rest = '') =>
    async () =>
      as(user)({ method, url: `/api/workflows/runs/${(await caseRun(templateId)).run_id}${rest}` });

  it.each([
    ['a viewer’s start', () => start('u-viewer', 'discovery_demand'), 403],
    ['a start on another firm’s case', () => start('u-attorney', 'discovery_demand', { case_id: '2' }), 403],
    ['a start without a case', () => start('u-attorney', 'discovery_demand', {}), 422],
    ['an unknown template', () => start('u-attorney', 'nope'), 404],
    ['a viewer’s retry', runCall('u-viewer', 'POST', 'deposition_outline', '/retry'), 403],
    ['a viewer’s removal', runCall('u-viewer', 'DELETE', 'msj_240_1'), 403],
    ['another firm’s download', runCall('u-attorney2', 'GET', 'msj_240_1', '/download'), 403],
    ['another firm’s status', runCall('u-attorney2', 'GET', 'msj_240_1', '/status'), 403],
    ['a run that never was', () => status(999_999), 404],
  ])('refuses %s', async (_what, send, code) => {
    expect((await send()).statusCode).toBe(code);
  });

  it('retries a failed run: from the start, or failed again when its template cannot succeed', async () => {
    const runs: Run[] = (await history()).json();
    const retry = (run: Run) =>
      as('u-attorney')({ method: 'POST', url: `/api/workflows/runs/${run.run_id}/retry` });
    const transient = runs.find((r) => r.template_id === 'deposition_outline')!;
    const hopeless = runs.find((r) => r.template_id === 'site_inspection_summary')!;
    expect((await retry(transient)).json()).toEqual({ status: 'queued', error: null });
    expect((await status(transient.run_id)).json().stage).toBe('queued');
    expect((await retry(hopeless)).json()).toEqual({
      status: 'failed',
      error: 'No site inspection reports are on file for this case.',
    });
    const complete = runs.find((r) => r.status === 'complete')!;
    expect((await retry(complete)).statusCode).toBe(409);
  });

  it('removes a run once; the second removal answers 404', async () => {
    const { run_id: runId } = await caseRun('msj_240_1');
    const remove = () => as('u-attorney')({ method: 'DELETE', url: `/api/workflows/runs/${runId}` });
    expect((await remove()).statusCode).toBe(204);
    const again = await remove();
    expect(again.statusCode).toBe(404);
    expect(again.json()).toEqual({ detail: 'Workflow run not found' });
  });

  it('never gives a new run the id of a removed one', async () => {
    const newest = Math.max(...backend.ctx.store.state.workflowRuns.map((r) => r.run_id));
    const owner = backend.ctx.store.state.workflowRuns.find((r) => r.run_id === newest)!;
    owner.case_id = 12;
    expect(
      (await as('u-attorney')({ method: 'DELETE', url: `/api/workflows/runs/${newest}` })).statusCode,
    ).toBe(204);
    expect((await start('u-attorney', 'discovery_demand')).json().run_id).toBe(newest + 1);
  });

  it.each([
    ['msj_240_1', 'attachment; filename="Motion Draft.docx"'],
    ['case_status_memo', 'attachment; filename=Case_Status_Memo.docx'],
    ['discovery_demand', undefined],
  ])('sends the Word document of a finished %s run with disposition %s', async (templateId, header) => {
    const run = (await history())
      .json()
      .find((r: Run) => r.template_id === templateId && r.status === 'complete');
    const answer = await as('u-viewer')({ method: 'GET', url: `/api/workflows/runs/${run.run_id}/download` });
    expect(answer.statusCode).toBe(200);
    expect(answer.headers['content-disposition']).toBe(header);
    expect(answer.headers['content-type']).toBe(
      'application/vnd.openxmlformats-officedocument.wordprocessingml.document',
    );
    const files = unzipSync(new Uint8Array(answer.rawPayload));
    expect(Object.keys(files).sort()).toEqual(['[Content_Types].xml', '_rels/.rels', 'word/document.xml']);
    expect(strFromU8(files['word/document.xml']!)).toContain(
      run.output.split('\n')[0].replace(/&/g, '&amp;'),
    );
  });

  it('lets the page read the download’s file name across origins', async () => {
    const answer = await backend.app.inject({
      method: 'GET',
      url: '/api/workflows/templates',
      headers: { origin: 'http://127.0.0.1:4173' },
    });
    expect(answer.headers['access-control-expose-headers']).toBe('Content-Disposition');
  });
});
