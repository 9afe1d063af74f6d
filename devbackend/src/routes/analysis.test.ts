import { UNRESOLVABLE_DOCUMENT_ID } from '../seed/snapshots.js';
import { documentText } from '../store/documentContent.js';
import { testBackend, type TestBackend } from '../test-support.js';

let backend: TestBackend;
beforeEach(async () => {
  backend = await testBackend({ DEVBACKEND_TEST_CONTROL: '1' });
});
afterEach(() => backend.app.close());

const state = () => backend.ctx.store.state;
const get = async (url: string, user = 'u-admin') => backend.as(user)({ method: 'GET', url });
const bind = (caseId: number, payload: object) =>
  backend.control({ method: 'POST', url: `/__control/cases/${caseId}/analysis-binding`, payload });
const snapshotCases = () => [...new Set(state().snapshots.map((s) => s.case_id))];

type Json = Record<string, any>; // eslint-disable-line @typescript-eslint/no-explicit-any

describe('sealed snapshots across the demo cases', () => {
  it('carry every review state, an unknown one, and stale snapshots with and without a reason', async () => {
    const current = state().snapshots.filter((s) => s.superseded_by_id === null);
    expect(new Set(current.map((s) => s.review_state))).toEqual(
      new Set([
        'approved',
        'unreviewed',
        'needs_revision',
        'rejected',
        'approval_expired_or_stale',
        'live_projection_unavailable',
        'awaiting_partner_signoff',
      ]),
    );
    const stale = current.filter((s) => s.stale_at !== null);
    expect(stale.some((s) => s.stale_reason === null)).toBe(true);
    expect(stale.some((s) => s.stale_reason !== null)).toBe(true);
  });

  it('locate each fact with a document in that document’s extracted text, and keep one that has none', async () => {
    const caseId = snapshotCases()[0]!;
    const [current] = (await get(`/api/cases/${caseId}/labor-law-analysis/snapshots`)).json() as Json[];
    const facts = current!.source_index.facts as Json[];
    const located = facts.filter((f) => typeof f.document_id === 'number');
    expect(located.length).toBeGreaterThan(0);
    for (const fact of located) {
      const doc = state().documents.find((d) => d.id === fact.document_id)!;
      expect(doc.case_id).toBe(caseId);
      const text = await documentText(doc);
      const { char_start: start, char_end: end } = fact.locator;
      // The text breaks lines where the quote has blanks.
      expect(text.slice(start, end).replace(/\s+/g, ' ')).toBe(fact.verbatim_quote);
    }
    expect(facts.some((f) => f.document_id === UNRESOLVABLE_DOCUMENT_ID)).toBe(true);
    const refs = new Set(facts.map((f) => f.fact_ref));
    expect(current!.memo_projection.unresolved.included_edges.some((e: Json) => !refs.has(e.fact_ref))).toBe(
      true,
    );
    const sources = (current!.source_index.authorities as Json[]).map((a) => [
      a.official_source_binding.official_source_status,
      a.official_source_binding.official_source_uri ?? null,
    ]);
    expect(sources).toContainEqual(['available', expect.stringMatching(/^https:/)]);
    expect(sources).toContainEqual(['available', expect.stringMatching(/^javascript:/)]);
    expect(sources).toContainEqual(['gap', null]);
  });
});

describe('wrong bindings through the control surface', () => {
  it.each([
    [{ analysis: 'number' }, 12],
    [{ analysis: 'padded' }, '012'],
  ])('an analysis bound as %j names case 12 as %j', async (binding, expected) => {
    expect((await bind(12, binding)).statusCode).toBe(200);
    expect((await get('/api/cases/12/labor-law-analysis')).json().case_id).toBe(expected);
    expect((await get('/api/cases/15/labor-law-analysis')).json().case_id).toBe('15');
  });

  it('adds a superseded snapshot of another case, or names another case in the current one’s payload', async () => {
    const caseId = snapshotCases()[0]!;
    const url = `/api/cases/${caseId}/labor-law-analysis/snapshots`;
    const own = (await get(url)).json() as Json[];

    await bind(caseId, { snapshots: 'superseded_other_case' });
    const withForeign = (await get(url)).json() as Json[];
    expect(withForeign.slice(0, own.length)).toEqual(own);
    expect(withForeign.at(-1)).toMatchObject({ case_id: String(caseId + 1) });
    expect(withForeign.at(-1)!.superseded_by_id).not.toBeNull();

    await bind(caseId, { snapshots: 'payload_other_case' });
    const [current, ...older] = (await get(url)).json() as Json[];
    expect([current!.case_id, current!.application_payload.case_id]).toEqual([
      String(caseId),
      String(caseId + 1),
    ]);
    expect(older.map((s) => s.application_payload.case_id)).toEqual(older.map(() => String(caseId)));
  });

  it('refuses an unknown binding or case, and a reset forgets the bindings', async () => {
    expect((await bind(12, { analysis: 'text' })).statusCode).toBe(400);
    expect((await bind(12, { snapshots: 'other' })).statusCode).toBe(400);
    expect((await bind(99999, { analysis: 'number' })).statusCode).toBe(404);
    await bind(12, { analysis: 'number' });
    await backend.control({ method: 'POST', url: '/__control/reset' });
    expect((await get('/api/cases/12/labor-law-analysis')).json().case_id).toBe('12');
  });
});

describe('coverages', () => {
  it('lists a case’s policies: limits only under `limits`, a deductible of 0, only an end date, no basis', async () => {
    const policies = (await get('/api/cases/12/coverages', 'u-attorney')).json() as Json[];
    expect(policies).toHaveLength(3);
    expect(policies[0]).toMatchObject({ coverage_basis: 'commercial_general_liability', deductible: 0 });
    expect(policies[1]).toMatchObject({ limits: { per_occurrence: 5_000_000, aggregate: 5_000_000 } });
    expect(policies[1]).not.toHaveProperty('per_occurrence_limit');
    expect(policies[1]).not.toHaveProperty('policy_start');
    expect(policies[1]!.policy_end).toMatch(/^\d{4}-\d{2}-\d{2}$/);
    expect(policies[2]).toMatchObject({ coverage_basis: null });
    expect(policies[0]).not.toHaveProperty('case_id');
    expect((await get('/api/cases/15/coverages')).json()).toEqual([]);
  });

  it.each([
    ['a case of another firm', 403, '/api/cases/13/coverages'],
    ['a case that does not exist', 404, '/api/cases/99999/coverages'],
  ])('answers %s with %i', async (_what, status, url) => {
    expect((await get(url, 'u-attorney')).statusCode).toBe(status);
  });
});
