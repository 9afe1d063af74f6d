import { visibleCases } from '../store/access.js';
import { testBackend, type TestBackend } from '../test-support.js';

let backend: TestBackend;
beforeEach(async () => {
  backend = await testBackend();
});
afterEach(() => backend.app.close());

const state = () => backend.ctx.store.state;
const user = (id: string) => state().users.find((u) => u.id === id)!;
const DEADLINES_PATH = `/api/reports/${encodeURIComponent('docket/upcoming deadlines')}/run`;

interface Cell {
  display: unknown;
  missing: boolean;
  confidence?: number;
  provenance?: { source_kind: string };
}
interface Row {
  row_id: string;
  primary_ref: { kind: string; id: unknown };
  cells: Record<string, Cell>;
}

const run = async (userId: string, url: string, payload: unknown = { filters: {} }) =>
  backend.as(userId)({ method: 'POST', url, payload: payload as object });

describe('report catalogue', () => {
  it.each(['u-admin', 'u-attorney', 'u-cfo'])('lists runnable and unrunnable templates to %s', async (id) => {
    const res = await backend.as(id)({ method: 'GET', url: '/api/reports' });
    expect(res.statusCode).toBe(200);
    const templates = res.json() as { id: string; runnable: boolean; columns: unknown[] }[];
    expect(templates.map((t) => t.id)).toContain('docket/upcoming deadlines');
    expect(new Set(templates.map((t) => t.runnable))).toEqual(new Set([true, false]));
    expect(templates.find((t) => t.id === 'portfolio-exposure')!.columns).toHaveLength(12);
  });

  it.each([
    ['u-viewer', 403],
    ['u-paralegal', 403],
    [null, 401],
  ])('refuses %s with %i, for the catalogue and for runs', async (id, status) => {
    expect((await backend.as(id)({ method: 'GET', url: '/api/reports' })).statusCode).toBe(status);
    expect((await run(id as string, '/api/reports/portfolio-exposure/run')).statusCode).toBe(status);
  });
});

describe('report runs', () => {
  it.each(['u-attorney', 'u-cfo'])('runs one row per case %s may see', async (id) => {
    const res = await run(id, '/api/reports/portfolio-exposure/run');
    expect(res.statusCode).toBe(200);
    const body = res.json() as { run_id: string; status: string; rows: Row[] };
    expect(body.status).toBe('complete');
    expect(body.run_id).toMatch(/^[0-9a-f-]{36}$/);
    expect(body.rows.map((r) => r.primary_ref.id).sort()).toEqual(
      visibleCases(state(), user(id))
        .map((c) => c.id)
        .sort(),
    );
  });

  it('fills cells from every kind of source, with gaps, untraced values and zero confidence', async () => {
    const rows = (await run('u-admin', '/api/reports/portfolio-exposure/run')).json().rows as Row[];
    const cells = rows.flatMap((r) => Object.values(r.cells));
    const kinds = new Set(cells.map((c) => c.provenance?.source_kind));
    for (const kind of [
      'document',
      'user_confirmed',
      'derived',
      'pipeline',
      'external',
      'manual_import',
      undefined,
    ])
      expect(kinds).toContain(kind);
    expect(cells.some((c) => c.missing)).toBe(true);
    expect(cells.some((c) => c.confidence === 0)).toBe(true);
    expect(rows.some((r) => !('premises_owner' in r.cells))).toBe(true);
  });

  it('runs a template whose id holds a slash and a space: partial, warned, no run id, raw values', async () => {
    const res = await run('u-attorney', DEADLINES_PATH);
    expect(res.statusCode).toBe(200);
    const body = res.json() as { run_id?: string; status: string; warnings: string[]; rows: Row[] };
    expect(body).toMatchObject({ status: 'partial' });
    expect(body.run_id).toBeUndefined();
    expect(body.warnings.length).toBeGreaterThan(0);
    const notes = body.rows.map((r) => r.cells.note!.display);
    for (const part of [',', '"', '\n', '\r', '\t'])
      expect(notes.some((n) => typeof n === 'string' && n.includes(part))).toBe(true);
    expect(notes.some((n) => typeof n === 'string' && n.startsWith('='))).toBe(true);
    expect(body.rows.some((r) => r.cells.note!.missing)).toBe(true);
  });

  it('answers an unknown status and a reference that names no case', async () => {
    const body = (await run('u-cfo', '/api/reports/liability-posture/run')).json() as {
      status: string;
      rows: Row[];
    };
    expect(body.status).toBe('in_review');
    expect(body.rows.some((r) => r.primary_ref.kind === 'case' && typeof r.primary_ref.id !== 'number')).toBe(
      true,
    );
  });

  it.each([
    ['an unknown template', 'POST', '/api/reports/no-such-report/run', 404],
    ['a template without a builder', 'POST', '/api/reports/settlement-authority/run', 501],
    ['an unrunnable template', 'POST', '/api/reports/carrier-tenders/run', 501],
    ['a read of a run', 'GET', '/api/reports/portfolio-exposure/run', 405],
  ] as const)('answers %s with %s %s → %i', async (_what, method, url, status) => {
    const res = await backend.as('u-admin')({
      method,
      url,
      payload: method === 'POST' ? { filters: {} } : undefined,
    });
    expect(res.statusCode).toBe(status);
    expect(typeof res.json().detail).toBe('string');
  });

  it.each([[{}], [{ filters: [] }], [{ filters: 'all' }]])('refuses the body %j', async (payload) => {
    expect((await run('u-admin', '/api/reports/portfolio-exposure/run', payload)).statusCode).toBe(422);
  });
});
