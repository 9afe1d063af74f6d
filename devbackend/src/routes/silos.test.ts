import { canSeeCase } from '../store/access.js';
import { caseDocumentRows } from '../store/records.js';
import { testBackend, type TestBackend } from '../test-support.js';

let backend: TestBackend;
beforeEach(async () => {
  backend = await testBackend();
});
afterEach(() => backend.app.close());

const state = () => backend.ctx.store.state;
const get = (userId: string | null, url: string) => backend.as(userId)({ method: 'GET', url });

describe('the silo registry', () => {
  it('lists the silos with their state to those who may ask', async () => {
    const res = await get('u-attorney', '/api/silos');
    expect(res.statusCode).toBe(200);
    const { silos } = res.json() as { silos: { slug: string; active: boolean; description?: string }[] };
    expect(silos.filter((s) => s.active).map((s) => s.slug)).toEqual(
      expect.arrayContaining(['docket', 'medical', 'billing']),
    );
    expect(silos.find((s) => s.slug === 'dravolt')).toEqual({
      slug: 'dravolt',
      name: 'Dravolt provider registry',
      active: false,
    });
  });

  it.each<[string | null, number]>([
    [null, 401],
    ['u-viewer', 403],
    ['u-cfo', 403],
  ])('refuses %s with %i', async (userId, status) => {
    expect((await get(userId, '/api/silos')).statusCode).toBe(status);
  });

  it('never lets an inactive silo into an answer', async () => {
    const c = state().cases.find((row) =>
      canSeeCase(
        state(),
        state().users.find((u) => u.id === 'u-attorney')!,
        row,
      ),
    )!;
    const res = await backend.as('u-attorney')({
      method: 'POST',
      url: '/api/chat/stream',
      payload: {
        query: 'Key evidence?',
        scope: 'within_case',
        case_id: c.id,
        armed_silos: ['dravolt', 'docket'],
      },
    });
    expect(res.body).toContain('"silo":"Docket"');
    expect(res.body).not.toContain('Dravolt');
  });
});

describe('cross-silo directives', () => {
  const attorney = () => state().users.find((u) => u.id === 'u-attorney')!;
  const caseWith = (types: string[]) =>
    state().cases.find((c) => {
      const held = new Set(caseDocumentRows(state(), c.id).map((d) => d.document_type));
      return canSeeCase(state(), attorney(), c) && types.every((t) => held.has(t));
    })!;

  it('reads from the case’s documents and record', async () => {
    const c = caseWith(['ime_report', 'medical_record']);
    const res = await get('u-attorney', `/api/admin/orvane-directives/${c.id}`);
    expect(res.statusCode).toBe(200);
    const directives = res.json() as { directive_type: string; title: string }[];
    expect(directives).toContainEqual(
      expect.objectContaining({
        directive_type: 'cross_check',
        title: 'Reconcile the IME with the treating records',
      }),
    );
  });

  it('follows the case rules', async () => {
    const other = state().cases.find((c) => !canSeeCase(state(), attorney(), c))!;
    expect((await get('u-attorney', `/api/admin/orvane-directives/${other.id}`)).statusCode).toBe(403);
    expect((await get('u-attorney', '/api/admin/orvane-directives/999999')).statusCode).toBe(404);
    expect((await get('u-viewer', `/api/admin/orvane-directives/${caseWith([]).id}`)).statusCode).toBe(403);
  });
});

describe('silo health', () => {
  it('probes the active silos for administrators only', async () => {
    const res = await get('u-admin', '/api/admin/silos/health');
    expect(res.statusCode).toBe(200);
    const report = res.json() as { checked: number; healthy: number; silos: { slug: string; ok: boolean }[] };
    expect(report.checked).toBe(report.silos.length);
    expect(report.silos.map((s) => s.slug)).not.toContain('dravolt');
    expect(report.healthy).toBe(report.silos.filter((s) => s.ok).length);
    expect((await get('u-attorney', '/api/admin/silos/health')).statusCode).toBe(403);
  });
});
