import { testBackend, type TestBackend } from '../test-support.js';

let backend: TestBackend;
beforeEach(async () => {
  backend = await testBackend();
});
afterEach(() => backend.app.close());

const state = () => backend.ctx.store.state;
const admin = (method: 'GET' | 'POST', url: string, payload?: object) =>
  backend.as('u-admin')({ method, url, payload });

/** A case whose docket has a verified link waiting. */
async function caseWithCandidates() {
  for (const docket of state().dockets) {
    const res = await admin('GET', `/api/cases/${docket.case_id}/docket/reconcile`);
    if (res.json().candidates.length > 0)
      return { caseId: docket.case_id, candidates: res.json().candidates };
  }
  throw new Error('the seed has no verified link candidates');
}

describe('docket', () => {
  it('answers the mirror with a summary that adds up', async () => {
    const docket = state().dockets[0]!;
    const record = (await admin('GET', `/api/cases/${docket.case_id}/docket`)).json();
    expect(record.case_id).toBe(docket.case_id);
    expect(record.summary.total).toBe(record.entries.length);
    expect(record.summary.events + record.summary.documents).toBe(record.entries.length);
  });

  it('answers a pre-suit case with an empty mirror', async () => {
    const c = state().cases.find((row) => row.case_status === 'pre_suit')!;
    const record = (await admin('GET', `/api/cases/${c.id}/docket`)).json();
    expect(record).toMatchObject({ case_id: c.id, entries: [], summary: { total: 0 } });
  });

  it('refreshes once at a time and finishes in time', async () => {
    const docket = state().dockets[0]!;
    const first = (await admin('POST', `/api/cases/${docket.case_id}/docket/refresh`)).json();
    expect(first).toMatchObject({ already_running: false, refresh: { status: 'queued' } });
    expect((await admin('POST', `/api/cases/${docket.case_id}/docket/refresh`)).json().already_running).toBe(
      true,
    );
    docket.refresh!.ready_at = Date.now() - 1;
    const record = (await admin('GET', `/api/cases/${docket.case_id}/docket`)).json();
    expect(record.refresh.status).toBe('complete');
  });

  it('acquires an entry’s document into the case', async () => {
    const docket = state().dockets.find((d) =>
      d.entries.some((e) => e.can_acquire && !e.requires_unicourt_order),
    )!;
    const entry = docket.entries.find((e) => e.can_acquire && !e.requires_unicourt_order)!;
    const url = `/api/cases/${docket.case_id}/docket/${entry.id}/acquire`;
    const started = (await admin('POST', url)).json();
    expect(started.acquisition).toMatchObject({ status: 'queued', document_id: null });
    expect((await admin('POST', url)).json().acquisition.status).toBe('already_queued');
    entry.acquire_ready_at = Date.now() - 1;
    const row = (await admin('GET', `/api/cases/${docket.case_id}/docket`))
      .json()
      .entries.find((e: { id: number }) => e.id === entry.id);
    expect(row).toMatchObject({ acquisition_status: 'acquired' });
    const record = (await admin('GET', `/api/cases/${docket.case_id}`)).json();
    expect(record.documents.map((d: { id: number }) => d.id)).toContain(row.linked_document_id);
    expect((await admin('POST', url)).json().acquisition).toEqual({
      status: 'already_acquired',
      queue_id: entry.queue_id,
      document_id: row.linked_document_id,
    });
  });

  it('links, declines and unlinks verified matches', async () => {
    const { caseId, candidates } = await caseWithCandidates();
    const [first] = candidates;
    const link = await admin('POST', `/api/cases/${caseId}/docket/${first.docket_entry_id}/link`, {
      document_id: first.document_id,
      candidate_key: first.candidate_key,
    });
    expect(link.json()).toEqual({
      docket_entry_id: first.docket_entry_id,
      document_id: first.document_id,
      linked: true,
    });
    const after = (await admin('GET', `/api/cases/${caseId}/docket/reconcile`)).json().candidates;
    expect(after.some((c: { docket_entry_id: number }) => c.docket_entry_id === first.docket_entry_id)).toBe(
      false,
    );

    const other = state().documents.find((d) => d.case_id === caseId && d.id !== first.document_id)!;
    const conflict = await admin('POST', `/api/cases/${caseId}/docket/${first.docket_entry_id}/link`, {
      document_id: other.id,
    });
    expect(conflict.statusCode).toBe(409);
    expect(conflict.json().detail).toMatch(/changed/);

    expect(
      (await admin('POST', `/api/cases/${caseId}/docket/${first.docket_entry_id}/unlink`)).statusCode,
    ).toBe(200);
    expect(
      (await admin('POST', `/api/cases/${caseId}/docket/${first.docket_entry_id}/unlink`)).statusCode,
    ).toBe(409);
    await admin('POST', `/api/cases/${caseId}/docket/${first.docket_entry_id}/decline`, {
      document_id: first.document_id,
      reason: 'incorrect_match',
    });
    const declined = (await admin('GET', `/api/cases/${caseId}/docket/reconcile`)).json().candidates;
    expect(declined.some((c: { candidate_key: string }) => c.candidate_key === first.candidate_key)).toBe(
      false,
    );
  });

  describe.each(['link', 'decline'])('a %s', (action) => {
    it.each([
      [
        'a document of another case',
        (caseId: number) => state().documents.find((d) => d.case_id !== caseId)!.id,
      ],
      ['a document that does not exist', () => 999_999],
      ['no document', () => undefined],
    ])('naming %s is refused', async (_what, documentId) => {
      const { caseId, candidates } = await caseWithCandidates();
      const entryId = candidates[0].docket_entry_id;
      const res = await admin('POST', `/api/cases/${caseId}/docket/${entryId}/${action}`, {
        document_id: documentId(caseId),
      });
      expect(res.statusCode).toBe(422);
      const docket = state().dockets.find((d) => d.case_id === caseId)!;
      expect(docket.declined).toEqual([]);
      expect(docket.entries.find((e) => e.id === entryId)!.linked_document_id).toBeNull();
    });

    it('of an entry of another case’s docket is not found', async () => {
      const { caseId, candidates } = await caseWithCandidates();
      const foreign = state().dockets.find((d) => d.case_id !== caseId)!.entries[0]!;
      const res = await admin('POST', `/api/cases/${caseId}/docket/${foreign.id}/${action}`, {
        document_id: candidates[0].document_id,
      });
      expect(res.statusCode).toBe(404);
    });
  });

  it('moves refreshes and acquisitions on the workflows’ clock', async () => {
    const docket = state().dockets.find((d) => d.entries.some((e) => e.can_acquire))!;
    const entry = docket.entries.find((e) => e.can_acquire)!;
    state().workflowClock = Date.now();
    await admin('POST', `/api/cases/${docket.case_id}/docket/refresh`);
    await admin('POST', `/api/cases/${docket.case_id}/docket/${entry.id}/acquire`);
    const read = async () => (await admin('GET', `/api/cases/${docket.case_id}/docket`)).json();
    const row = (record: { entries: { id: number }[] }) => record.entries.find((e) => e.id === entry.id)!;

    const held = await read();
    expect(held.refresh.status).toBe('queued');
    expect(row(held)).toMatchObject({ queue_status: 'queued', linked_document_id: null });

    state().workflowClock! += 3 * 6000;
    const moved = await read();
    expect(moved.refresh.status).toBe('complete');
    expect(row(moved)).toMatchObject({ acquisition_status: 'acquired', queue_status: 'complete' });
  });

  it('keeps docket writes to writers and docket reads to the case’s access', async () => {
    const docket = state().dockets.find((d) => state().cases.find((c) => c.id === d.case_id)!.firm_id === 1)!;
    const viewer = backend.as('u-viewer');
    expect((await viewer({ method: 'GET', url: `/api/cases/${docket.case_id}/docket` })).statusCode).toBe(
      200,
    );
    expect(
      (await viewer({ method: 'POST', url: `/api/cases/${docket.case_id}/docket/refresh` })).statusCode,
    ).toBe(403);
    const foreign = state().dockets.find(
      (d) => state().cases.find((c) => c.id === d.case_id)!.firm_id === 2,
    )!;
    expect(
      (await backend.as('u-attorney')({ method: 'GET', url: `/api/cases/${foreign.case_id}/docket` }))
        .statusCode,
    ).toBe(403);
    expect((await admin('POST', `/api/cases/${docket.case_id}/docket/999999/acquire`)).statusCode).toBe(404);
  });
});
