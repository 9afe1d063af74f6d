import { canSeeCase } from '../store/access.js';
import { addThreadEntry } from '../store/threadIndex.js';
import { testBackend, type TestBackend } from '../test-support.js';

let backend: TestBackend;
beforeEach(async () => {
  backend = await testBackend();
});
afterEach(() => backend.app.close());

const state = () => backend.ctx.store.state;
const ownCase = (userId: string) => {
  const u = state().users.find((row) => row.id === userId)!;
  return state().cases.find(
    (c) => canSeeCase(state(), u, c) && state().documents.some((d) => d.case_id === c.id),
  )!;
};

describe('case thread', () => {
  it('answers the case’s entries in time order, bound to the case, cut to the limit', async () => {
    const c = ownCase('u-attorney');
    const feed = (
      await backend.as('u-attorney')({ method: 'GET', url: `/api/cases/${c.id}/messages?limit=200` })
    ).json();
    expect(feed.case_id).toBe(c.id);
    const times = (feed.entries as { at: string }[]).map((e) => e.at);
    expect(times).toEqual([...times].sort());
    const one = (
      await backend.as('u-attorney')({ method: 'GET', url: `/api/cases/${c.id}/messages?limit=1` })
    ).json();
    expect(one.entries).toEqual(feed.entries.slice(-1));
  });

  it('reads a page of a long thread without going through the other entries', async () => {
    const c = ownCase('u-attorney');
    const post = (body: string) =>
      backend.as('u-attorney')({ method: 'POST', url: `/api/cases/${c.id}/messages`, payload: { body } });
    // A long thread, with an entry filed out of time order in its midst.
    const [first] = state().thread.filter((e) => e.case_id === c.id);
    for (let i = 0; i < 12_000; i++)
      addThreadEntry(state(), {
        ...first!,
        id: 1_000_000 + i,
        at: `2020-01-01T00:00:${String(i % 60).padStart(2, '0')}.${String(i).padStart(5, '0')}Z`,
      });
    for (const body of ['One', 'Two', 'Three']) expect((await post(body)).statusCode).toBe(201);
    let reads = 0;
    state().thread = new Proxy(state().thread, {
      get(target, key, receiver) {
        if (typeof key === 'string' && /^\d+$/.test(key)) reads += 1;
        return Reflect.get(target, key, receiver);
      },
    });
    const page = (
      await backend.as('u-attorney')({ method: 'GET', url: `/api/cases/${c.id}/messages?limit=50` })
    ).json().entries as { at: string; body?: string }[];
    expect(reads).toBe(0);
    expect(page).toHaveLength(50);
    expect(page.map((e) => e.at)).toEqual(page.map((e) => e.at).sort());
    expect(page.slice(-3).map((e) => e.body)).toEqual(['One', 'Two', 'Three']);
  });

  it('stores a message once per client key and cites only documents of the case', async () => {
    const c = ownCase('u-attorney');
    const doc = state().documents.find((d) => d.case_id === c.id)!;
    const post = (payload: object) =>
      backend.as('u-attorney')({ method: 'POST', url: `/api/cases/${c.id}/messages`, payload });
    const body = {
      body: 'Deposition moved to Friday.',
      reply_to_message_id: null,
      client_key: 'k-1',
      document_references: [doc.id, doc.id],
    };
    const first = await post(body);
    expect(first.statusCode).toBe(201);
    expect(first.json()).toMatchObject({
      kind: 'message',
      document_references: [doc.id],
      attachments: [{ filename: doc.filename, status: 'referenced' }],
    });
    const retry = await post(body);
    expect(retry.statusCode).toBe(200);
    expect(retry.json().id).toBe(first.json().id);

    const other = state().documents.find((d) => d.case_id !== c.id)!;
    const tooMany = Array.from({ length: 21 }, () => doc.id);
    for (const refs of [[other.id], tooMany, [2147483648], ['5']])
      expect((await post({ body: 'x', document_references: refs })).statusCode).toBe(422);
    expect((await post({ body: '   ' })).statusCode).toBe(422);
  });

  it('lets a viewer read but not post', async () => {
    const c = ownCase('u-viewer');
    expect(
      (await backend.as('u-viewer')({ method: 'GET', url: `/api/cases/${c.id}/messages` })).statusCode,
    ).toBe(200);
    const res = await backend.as('u-viewer')({
      method: 'POST',
      url: `/api/cases/${c.id}/messages`,
      payload: { body: 'hi' },
    });
    expect(res.statusCode).toBe(403);
  });

  it('counts unread messages per case until the thread is marked read', async () => {
    const counts = (await backend.as('u-attorney')({ method: 'GET', url: '/api/messages/unread' })).json()
      .counts as Record<string, number>;
    const [caseId, unread] = Object.entries(counts)[0]!;
    expect(unread).toBeGreaterThan(0);
    const feed = (
      await backend.as('u-attorney')({ method: 'GET', url: `/api/cases/${caseId}/messages` })
    ).json();
    expect(feed.entries.filter((e: { unread?: boolean }) => e.unread)).toHaveLength(unread);
    expect(
      (await backend.as('u-attorney')({ method: 'POST', url: `/api/cases/${caseId}/messages/read` }))
        .statusCode,
    ).toBe(200);
    const after = (await backend.as('u-attorney')({ method: 'GET', url: '/api/messages/unread' })).json()
      .counts;
    expect(after[caseId]).toBeUndefined();
    // Another user's marks are their own.
    const admin = (await backend.as('u-admin')({ method: 'GET', url: '/api/messages/unread' })).json().counts;
    expect(admin[caseId]).toBe(unread);
  });

  it('keeps the unread counts to the cases on the user’s access', async () => {
    const counts = (await backend.as('u-attorney2')({ method: 'GET', url: '/api/messages/unread' })).json()
      .counts;
    const u = state().users.find((row) => row.id === 'u-attorney2')!;
    for (const id of Object.keys(counts))
      expect(
        canSeeCase(
          state(),
          u,
          state().cases.find((c) => c.id === Number(id))!,
        ),
      ).toBe(true);
  });
});
