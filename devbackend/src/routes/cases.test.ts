import { buildServer } from '../server.js';
import { readSettings } from '../settings.js';
import { canSeeCase } from '../store/access.js';
import { caseDocumentRows } from '../store/records.js';
import { accessTokenFor, controlCall, testBackend, type TestBackend } from '../test-support.js';

let backend: TestBackend;
beforeEach(async () => {
  backend = await testBackend();
});
afterEach(() => backend.app.close());

const state = () => backend.ctx.store.state;
const user = (id: string) => state().users.find((u) => u.id === id)!;
/** A case the user may see, and one of another firm they may not. */
function casesOf(userId: string) {
  const u = user(userId);
  return {
    own: state().cases.find((c) => canSeeCase(state(), u, c))!,
    foreign: state().cases.find((c) => !canSeeCase(state(), u, c))!,
  };
}

describe('cases list', () => {
  it.each([
    ['u-admin', (ids: number[]) => ids.length === 72],
    ['u-cfo', (ids: number[]) => ids.length === 72],
    [
      'u-attorney',
      (ids: number[]) => ids.every((id) => state().cases.find((c) => c.id === id)!.firm_id === 1),
    ],
    [
      'u-viewer',
      (ids: number[]) => ids.includes(40) && state().cases.find((c) => c.id === 40)!.firm_id !== 1,
    ],
    ['u-paralegal', (ids: number[]) => ids.length === 0],
  ])('%s sees the cases its access allows', async (userId, check) => {
    const res = await backend.as(userId)({ method: 'GET', url: '/api/cases?limit=500' });
    expect(res.statusCode).toBe(200);
    const ids = (res.json().cases as { id: number }[]).map((c) => c.id);
    expect(check(ids)).toBe(true);
  });

  it('answers 401 without a token', async () => {
    const res = await backend.as(null)({ method: 'GET', url: '/api/cases' });
    expect(res.statusCode).toBe(401);
    expect(res.json()).toEqual({ detail: 'Not authenticated' });
  });

  it('filters by search, county and stage, and cuts to the limit', async () => {
    const get = async (query: string) =>
      (await backend.as('u-admin')({ method: 'GET', url: `/api/cases?${query}` })).json().cases as Record<
        string,
        unknown
      >[];
    const target = state().cases[10]!;
    expect(
      (await get(`limit=500&search=${encodeURIComponent(target.claimant_name!.toUpperCase())}`)).map(
        (c) => c.id,
      ),
    ).toContain(target.id);
    expect((await get('limit=500&county=kings')).every((c) => c.county === 'Kings')).toBe(true);
    expect((await get('limit=500&case_stage=settled')).every((c) => c.case_status === 'settled')).toBe(true);
    expect(await get('limit=3')).toHaveLength(3);
  });

  it.each(['limit=0', 'limit=abc', 'limit=5000', 'limit=1&limit=2'])('refuses %s', async (query) => {
    const res = await backend.as('u-admin')({ method: 'GET', url: `/api/cases?${query}` });
    expect(res.statusCode).toBe(422);
  });

  it('gives each summary the count of its listed documents, superseded versions left out', async () => {
    const [older, newer] = state().documents.filter((d) => d.case_id === 5);
    older!.superseded_by_id = newer!.id;
    const res = await backend.as('u-admin')({ method: 'GET', url: '/api/cases?limit=500' });
    const summaries = res.json().cases as { id: number; doc_count: number }[];
    for (const summary of summaries)
      expect(summary.doc_count).toBe(caseDocumentRows(state(), summary.id).length);
    expect(summaries.find((c) => c.id === 5)!.doc_count).toBe(
      state().documents.filter((d) => d.case_id === 5).length - 1,
    );
  });
});

describe('a stress-sized portfolio', () => {
  it('is seeded from the setting, kept across a reset and listed whole past the usual limit', async () => {
    const { app, ctx } = await buildServer(
      readSettings({ DEVBACKEND_PORTFOLIO_SIZE: '1001', DEVBACKEND_TEST_CONTROL: '1' }),
    );
    await app.ready();
    const token = await accessTokenFor(ctx, 'u-admin');
    const list = async (query: string) =>
      app.inject({
        method: 'GET',
        url: `/api/cases?${query}`,
        headers: { authorization: `Bearer ${token}` },
      });
    try {
      await app.inject(controlCall(ctx, { method: 'POST', url: '/__control/reset' }));
      const res = await list('limit=1001');
      expect(res.statusCode).toBe(200);
      expect(res.json().cases).toHaveLength(1001);
      expect(res.json().total).toBe(1001);
      expect((await list('limit=1002')).statusCode).toBe(422);
    } finally {
      await app.close();
    }
  }, 180_000);
});

describe('case record', () => {
  it('answers the full record for a case on the user’s access', async () => {
    const { own } = casesOf('u-attorney');
    const res = await backend.as('u-attorney')({ method: 'GET', url: `/api/cases/${own.id}` });
    expect(res.statusCode).toBe(200);
    const record = res.json();
    expect(record).toMatchObject({ id: own.id, case_caption: own.case_caption, county: own.county });
    expect(record.documents.length).toBeGreaterThan(0);
    const states = ['complete', 'active', 'attention_required', 'pending_runnable', 'accepted_terminal'];
    for (const doc of record.documents) {
      expect(doc.document_id).toBe(doc.id);
      expect(states).toContain(doc.operational_state);
    }
    const buckets = record.canonical_truth.operational_buckets as Record<string, number>;
    expect(Object.values(buckets).reduce((a, b) => a + b, 0)).toBe(record.documents.length);
    expect(record.canonical_truth.received_total).toBe(record.documents.length);
    expect(Array.isArray(record.notes)).toBe(true);
    expect(Array.isArray(record.action_items)).toBe(true);
    expect(record).not.toHaveProperty('firm_id');
  });

  it.each([
    [
      'a case of another firm',
      () => `/api/cases/${casesOf('u-attorney').foreign.id}`,
      403,
      'Not available on your access',
    ],
    ['a case that does not exist', () => '/api/cases/99999', 404, 'Case not found'],
    ['an id that is not canonical', () => '/api/cases/012', 404, 'Case not found'],
    ['an id that is no number', () => '/api/cases/abc', 404, 'Case not found'],
  ])('answers %s with %i', async (_what, url, status, detail) => {
    const res = await backend.as('u-attorney')({ method: 'GET', url: url() });
    expect(res.statusCode).toBe(status);
    expect(res.json()).toEqual({ detail });
  });

  it('shows a case granted directly to a viewer of another firm', async () => {
    const res = await backend.as('u-viewer')({ method: 'GET', url: '/api/cases/40' });
    expect(res.statusCode).toBe(200);
  });
});

describe('writes to a case', () => {
  it.each([
    ['u-attorney', 200],
    ['u-admin', 200],
    ['u-viewer', 403],
    ['u-cfo', 403],
  ])('the hot flag set by %s answers %i', async (userId, status) => {
    const c = casesOf('u-viewer').own;
    const res = await backend.as(userId)({
      method: 'PATCH',
      url: `/api/cases/${c.id}`,
      payload: { is_priority: true },
    });
    expect(res.statusCode).toBe(status);
    expect(c.is_priority).toBe(status === 200 ? true : c.is_priority);
  });

  it.each([
    [{ is_priority: 'yes' }],
    [{}],
    [{ is_priority: null }],
    [{ is_priority: true, case_caption: 'Renamed v. Nobody' }],
    [{ is_priority: true, firm_id: 2 }],
  ])('refuses a case update of %j and changes nothing', async (payload) => {
    const c = casesOf('u-attorney').own;
    const before = structuredClone(c);
    const res = await backend.as('u-attorney')({ method: 'PATCH', url: `/api/cases/${c.id}`, payload });
    expect(res.statusCode).toBe(422);
    expect(c).toEqual(before);
  });
});

describe('case notes', () => {
  const conversation = 'c6d8a7c2-3f4e-4b5a-9c8d-1e2f3a4b5c6d';
  const message = 'a1b2c3d4-e5f6-4a7b-8c9d-0e1f2a3b4c5d';

  it('creates a note (201) and replays the same promotion (200) instead of storing it twice', async () => {
    const c = casesOf('u-attorney').own;
    const post = () =>
      backend.as('u-attorney')({
        method: 'POST',
        url: `/api/cases/${c.id}/notes`,
        payload: {
          content: ' Promoted answer ',
          tag: 'strategy',
          author: 'Dana',
          source_conversation_id: conversation,
          source_message_id: message,
        },
      });
    const first = await post();
    expect(first.statusCode).toBe(201);
    expect(first.json()).toMatchObject({
      content: 'Promoted answer',
      tag: 'strategy',
      author: 'Dana',
      author_color: 'teal',
    });
    const again = await post();
    expect(again.statusCode).toBe(200);
    expect(again.json().id).toBe(first.json().id);
    const record = (await backend.as('u-attorney')({ method: 'GET', url: `/api/cases/${c.id}` })).json();
    expect(record.notes.filter((n: { id: number }) => n.id === first.json().id)).toHaveLength(1);
  });

  it.each([
    ['an empty content', { content: '   ', tag: null, author: 'A' }],
    ['an unknown tag', { content: 'x', tag: 'gossip', author: 'A' }],
    ['only one source id', { content: 'x', tag: null, author: 'A', source_message_id: message }],
    [
      'source ids that are no UUID v4',
      { content: 'x', tag: null, author: 'A', source_conversation_id: 'abc', source_message_id: 'def' },
    ],
  ])('refuses %s', async (_what, payload) => {
    const c = casesOf('u-attorney').own;
    const res = await backend.as('u-attorney')({ method: 'POST', url: `/api/cases/${c.id}/notes`, payload });
    expect(res.statusCode).toBe(422);
  });

  it('refuses a viewer', async () => {
    const c = casesOf('u-viewer').own;
    const res = await backend.as('u-viewer')({
      method: 'POST',
      url: `/api/cases/${c.id}/notes`,
      payload: { content: 'x', tag: null, author: 'P' },
    });
    expect(res.statusCode).toBe(403);
  });
});

describe('fact and date corrections', () => {
  it.each([
    [{ field: 'assigned_judge', value: '  Hon. New Judge ' }, 'assigned_judge', 'Hon. New Judge'],
    [{ field: 'case_stage', value: 'trial_ready' }, 'case_status', 'trial_ready'],
    [
      { field: 'trial_date', value: '2027-03-01', source_note: 'Scheduling order' },
      'trial_date',
      '2027-03-01',
    ],
  ])('corrects %j', async (payload, key, value) => {
    const c = casesOf('u-attorney').own;
    const res = await backend.as('u-attorney')({
      method: 'PATCH',
      url: `/api/cases/${c.id}/fields`,
      payload,
    });
    expect(res.statusCode).toBe(200);
    const record = (await backend.as('u-attorney')({ method: 'GET', url: `/api/cases/${c.id}` })).json();
    expect(record[key]).toBe(value);
  });

  it.each([
    [{ field: 'firm_id', value: 2 }],
    [{ field: '__proto__', value: 'x' }],
    [{ field: 'case_status', value: 'won' }],
    [{ field: 'trial_date', value: '2027-02-30' }],
    [{ field: 'assigned_judge', value: '' }],
  ])('refuses %j', async (payload) => {
    const c = casesOf('u-attorney').own;
    const res = await backend.as('u-attorney')({
      method: 'PATCH',
      url: `/api/cases/${c.id}/fields`,
      payload,
    });
    expect(res.statusCode).toBe(422);
    expect(c.firm_id).toBe(1);
  });

  it('refuses a source document of another case', async () => {
    const { own } = casesOf('u-attorney');
    const other = state().documents.find((d) => d.case_id !== own.id)!;
    const res = await backend.as('u-attorney')({
      method: 'PATCH',
      url: `/api/cases/${own.id}/fields`,
      payload: { field: 'court', value: 'Kings Supreme Court', source_document_id: other.id },
    });
    expect(res.statusCode).toBe(422);
  });

  it('corrects a document date, and tells a document of another case from a bad date', async () => {
    const { own } = casesOf('u-attorney');
    const doc = state().documents.find((d) => d.case_id === own.id)!;
    const other = state().documents.find((d) => d.case_id !== own.id)!;
    const patch = (id: number, document_date: unknown) =>
      backend.as('u-attorney')({
        method: 'PATCH',
        url: `/api/cases/${own.id}/documents/${id}/date`,
        payload: { document_date },
      });
    const ok = await patch(doc.id, '2024-03-05');
    expect(ok.statusCode).toBe(200);
    expect(ok.json()).toMatchObject({ document_id: doc.id, document_date: '2024-03-05' });
    expect((await patch(doc.id, '03/05/2024')).statusCode).toBe(422);
    expect((await patch(other.id, '2024-03-05')).statusCode).toBe(404);
  });
});

describe('case reads bound to the case', () => {
  it('pulse carries the case id and at most the asked number of recent documents', async () => {
    const c = casesOf('u-attorney').own;
    const pulse = (
      await backend.as('u-attorney')({ method: 'GET', url: `/api/cases/${c.id}/pulse?limit=2` })
    ).json();
    expect(pulse.case_id).toBe(c.id);
    expect(pulse.recent_documents.length).toBeLessThanOrEqual(2);
    expect(pulse.snapshot.available).toBe(true);
  });

  it('statutory analysis names its case as text and cites passages that stand in the documents', async () => {
    const c = state().cases.find(
      (row) => row.labor_law_sections?.includes('240(1)') && row.case_status !== 'pre_suit',
    )!;
    const analysis = (
      await backend.as('u-admin')({ method: 'GET', url: `/api/cases/${c.id}/labor-law-analysis` })
    ).json();
    expect(analysis.case_id).toBe(String(c.id));
    const passages = analysis.element_breakdown['240(1)'].supporting_passages as {
      document_id: number;
      verbatim_quote: string;
    }[];
    expect(passages.length).toBeGreaterThan(0);
    for (const p of passages) {
      const doc = state().documents.find((d) => d.id === p.document_id)!;
      expect(doc.case_id).toBe(c.id);
      expect(doc.pages!.join('\n')).toContain(p.verbatim_quote);
    }
  });

  it('sealed snapshots name their case as text; the newest is current', async () => {
    const c = state().cases.find((row) => state().snapshots.some((s) => s.case_id === row.id))!;
    const list = (
      await backend.as('u-admin')({ method: 'GET', url: `/api/cases/${c.id}/labor-law-analysis/snapshots` })
    ).json();
    expect(list.length).toBeGreaterThan(1);
    for (const s of list)
      expect([s.case_id, s.application_payload.case_id]).toEqual([String(c.id), String(c.id)]);
    expect(list[0].superseded_by_id).toBeNull();
  });

  it('counts documents added since the briefing', async () => {
    const c = state().cases.find((row) => row.case_briefing)!;
    const since = c.case_briefing!.generated_at;
    const expected = state().documents.filter((d) => d.case_id === c.id && d.created_at > since).length;
    const res = (
      await backend.as('u-admin')({ method: 'GET', url: `/api/cases/${c.id}/new-since-briefing` })
    ).json();
    expect(res).toEqual({ has_briefing: true, count: expected, since });
  });
});
