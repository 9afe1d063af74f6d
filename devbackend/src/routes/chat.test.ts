import { createHash } from 'node:crypto';
import type { AddressInfo } from 'node:net';
import { CONTROL_TOKEN_HEADER } from '../controlToken.js';
import { documentPassages } from '../seed/passages.js';
import { buildServer } from '../server.js';
import { readSettings } from '../settings.js';
import { canSeeCase } from '../store/access.js';
import { caseDocumentRows } from '../store/records.js';
import type { CaseRow } from '../store/types.js';
import { accessTokenFor, testBackend, type TestBackend } from '../test-support.js';

interface Sent {
  event: string;
  data: Record<string, unknown>;
}

/** The events of a stream body, as blocks apart by blank lines. */
function events(body: string): Sent[] {
  return body
    .split('\n\n')
    .filter(Boolean)
    .map((block) => {
      const [event, data] = block.split('\n');
      return { event: event!.slice('event: '.length), data: JSON.parse(data!.slice('data: '.length)) };
    });
}

const only = (sent: Sent[], name: string) => sent.filter((e) => e.event === name).map((e) => e.data);
const answerOf = (sent: Sent[]) => only(sent, 'done')[0]! as Record<string, any>; // eslint-disable-line @typescript-eslint/no-explicit-any

let backend: TestBackend;
beforeEach(async () => {
  backend = await testBackend();
});
afterEach(() => backend.app.close());

const state = () => backend.ctx.store.state;
const user = (id: string) => state().users.find((u) => u.id === id)!;
const visibleTo = (userId: string, extra: (c: CaseRow) => boolean = () => true) =>
  state().cases.find((c) => canSeeCase(state(), user(userId), c) && extra(c))!;
const hasType = (c: CaseRow, type: string) =>
  caseDocumentRows(state(), c.id).some((d) => d.document_type === type);

function ask(userId: string | null, payload: unknown) {
  return backend.as(userId)({ method: 'POST', url: '/api/chat/stream', payload: payload as object });
}

/** The final answer of a question streamed to the end. */
const finalAnswer = async (userId: string, payload: unknown) =>
  answerOf(events((await ask(userId, payload)).body));

describe('asking within a case', () => {
  it('streams progress, routing and the answer in tokens, ending with an answer whose citations quote the case’s PDFs', async () => {
    const c = visibleTo('u-attorney', (row) => hasType(row, 'accident_report'));
    const res = await ask('u-attorney', {
      query: 'How did the accident happen?',
      scope: 'within_case',
      case_id: c.id,
    });
    expect(res.statusCode).toBe(200);
    expect(res.headers['content-type']).toBe('text/event-stream; charset=utf-8');
    const sent = events(res.body);
    expect(sent.map((e) => e.event).filter((name, i, all) => name !== all[i - 1])).toEqual([
      'status',
      'route',
      'status',
      'token',
      'done',
    ]);
    const answer = answerOf(sent);
    expect(
      only(sent, 'token')
        .map((t) => t.text)
        .join(''),
    ).toBe(answer.full_text);
    expect(answer.full_text).toMatch(/\[Doc #\d+ ch\. \d+ p\. \d+\]/);
    expect(answer.citations.length).toBeGreaterThan(0);
    const docs = caseDocumentRows(state(), c.id);
    for (const citation of answer.citations) {
      const doc = docs.find((d) => d.id === citation.document_id)!;
      expect(doc).toBeDefined();
      const passages = await documentPassages(doc);
      expect(passages).toContainEqual(
        expect.objectContaining({ quote: citation.quote, page: citation.page }),
      );
      expect(answer.full_text).toContain(`[Doc #${doc.id} ch. ${citation.chunk_index} p. ${citation.page}]`);
      // Only a document read for intelligence has extracted rows to link.
      expect(citation.evidence_trace.extraction_refs.length > 0).toBe(doc.has_intelligence);
    }
    expect(answer.receipt).toMatchObject({
      schema: 'chat_provenance.v1',
      record_type: 'modeled',
      response_scope: 'within_case',
      source_hit_state: 'cited',
      decision_code: null,
      case_id: c.id,
      contributing_case_ids: [c.id],
      answer_sha256: createHash('sha256').update(answer.full_text).digest('hex'),
    });
    const { effective_document_ids: effective, cited_document_ids: cited } = answer.receipt;
    expect(new Set(cited).size).toBe(cited.length);
    expect(cited.every((id: number) => effective.includes(id))).toBe(true);
    expect(answer.conversation_id).toMatch(
      /^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/,
    );
  });

  it('answers the same question on the same case with the same text, and a fuller answer in full mode', async () => {
    const c = visibleTo('u-attorney');
    const question = { query: 'Show the key evidence', scope: 'within_case', case_id: c.id };
    const first = await finalAnswer('u-attorney', question);
    const again = await finalAnswer('u-attorney', question);
    expect(again.full_text).toBe(first.full_text);
    const full = await finalAnswer('u-attorney', { ...question, response_mode: 'full' });
    expect(full.citations.length).toBeGreaterThan(first.citations.length);
    expect(full.full_text).toContain('**What to verify next**');
  });

  it('stores the conversation for its asker and continues it with the next question', async () => {
    const c = visibleTo('u-attorney');
    const first = await finalAnswer('u-attorney', {
      query: 'Who is the owner?',
      scope: 'within_case',
      case_id: c.id,
    });
    const next = await finalAnswer('u-attorney', {
      query: 'What injuries are claimed?',
      scope: 'within_case',
      case_id: c.id,
      conversation_id: first.conversation_id,
    });
    expect(next.conversation_id).toBe(first.conversation_id);
    const read = (userId: string) =>
      backend.as(userId)({ method: 'GET', url: `/api/chat/conversations/${first.conversation_id}` });
    const stored = (await read('u-attorney')).json();
    expect(stored.messages.map((m: { role: string; content: string }) => [m.role, m.content])).toEqual([
      ['user', 'Who is the owner?'],
      ['assistant', first.full_text],
      ['user', 'What injuries are claimed?'],
      ['assistant', next.full_text],
    ]);
    expect(stored.messages[3]).toMatchObject({ id: next.assistant_message_id, receipt: next.receipt });
    expect((await read('u-attorney2')).statusCode).toBe(404);
    const foreign = await ask('u-attorney2', { query: 'q', conversation_id: first.conversation_id });
    expect(foreign.statusCode).toBe(404);
  });

  it('lists each asker’s own conversations, the one asked in last first, named by its first question', async () => {
    const c = visibleTo('u-attorney');
    const first = await finalAnswer('u-attorney', { query: 'Who is the owner?' });
    const second = await finalAnswer('u-attorney', {
      query: 'What injuries are claimed?',
      scope: 'within_case',
      case_id: c.id,
    });
    await finalAnswer('u-attorney', { query: 'And the employer?', conversation_id: first.conversation_id });
    const list = (userId: string) =>
      backend
        .as(userId)({ method: 'GET', url: '/api/chat/conversations' })
        .then((r) => r.json());
    const { conversations } = await list('u-attorney');
    expect(
      conversations.map((v: Record<string, unknown>) => [v.conversation_id, v.title, v.message_count]),
    ).toEqual([
      [first.conversation_id, 'Who is the owner?', 4],
      [second.conversation_id, 'What injuries are claimed?', 2],
    ]);
    expect(await list('u-attorney2')).toEqual({ conversations: [] });
  });

  it('answers from pinned documents only, disclosing those of another case, retired, without text or over budget', async () => {
    const c = visibleTo(
      'u-admin',
      (row) => caseDocumentRows(state(), row.id).filter((d) => d.pages).length >= 6,
    );
    const readable = caseDocumentRows(state(), c.id).filter((d) => d.pages);
    const other = state().documents.find((d) => d.case_id !== c.id)!;
    readable[1]!.file_state = 'junk';
    const photo = caseDocumentRows(state(), c.id).find((d) => d.non_text);
    const pinned = [
      readable[0]!.id,
      readable[1]!.id,
      other.id,
      999_999,
      ...readable.slice(2, 7).map((d) => d.id),
    ];
    if (photo) pinned.push(photo.id);
    const answer = await finalAnswer('u-admin', {
      query: 'Summarize',
      scope: 'within_case',
      case_id: c.id,
      document_ids: pinned,
    });
    expect(answer.response_scope).toBe('selected_documents');
    expect(answer.scoped_document_ids).toEqual(pinned);
    expect(answer.scope_disclosure).toEqual({
      rejected_count: 2,
      non_operative_count: 1,
      empty_text_document_ids: photo ? [photo.id] : [],
      budget_omitted_document_ids: [readable[5]!.id, readable[6]!.id],
    });
    expect(answer.effective_document_ids).toEqual([
      readable[0]!.id,
      ...readable.slice(2, 5).map((d) => d.id),
    ]);
    expect(
      answer.citations.every((ct: { document_id: number }) =>
        answer.effective_document_ids.includes(ct.document_id),
      ),
    ).toBe(true);
  });

  it('proposes the case status the documents support, and reports the armed silos it consulted', async () => {
    const c = visibleTo(
      'u-admin',
      (row) => ['active', 'in_suit'].includes(row.case_status ?? '') && hasType(row, 'note_of_issue'),
    );
    const sent = events(
      (
        await ask('u-admin', {
          query: 'Give me the case posture',
          scope: 'within_case',
          case_id: c.id,
          armed_silos: ['docket', 'no-such-silo'],
        })
      ).body,
    );
    const note = caseDocumentRows(state(), c.id).find((d) => d.document_type === 'note_of_issue')!;
    expect(only(sent, 'correction_proposal')).toEqual([
      expect.objectContaining({
        proposal_id: `cp-${c.id}-case_status-trial_ready`,
        field: 'case_status',
        current_value: c.case_status,
        corrected_value: 'trial_ready',
        source_document_id: note.id,
        source_quote: expect.stringContaining('CERTIFICATE OF READINESS FOR TRIAL'),
      }),
    ]);
    expect(only(sent, 'silo_activity').map((a) => [a.silo, a.status])).toEqual([
      ['Docket', 'running'],
      ['Docket', 'done'],
    ]);
    expect(answerOf(sent).silos_used).toEqual(['Docket']);
  });
});

describe('asking across the portfolio', () => {
  it('cites only cases on the asker’s access and binds the receipt to no case', async () => {
    const answer = await finalAnswer('u-attorney', { query: 'Which cases plead 240(1) claims?' });
    expect(answer.response_scope).toBe('cross_portfolio');
    expect(answer.receipt.case_id).toBeNull();
    expect(answer.citations.length).toBeGreaterThan(0);
    for (const citation of answer.citations) {
      const doc = state().documents.find((d) => d.id === citation.document_id)!;
      expect(
        canSeeCase(
          state(),
          user('u-attorney'),
          state().cases.find((c) => c.id === doc.case_id)!,
        ),
      ).toBe(true);
      expect(answer.receipt.contributing_case_ids).toContain(doc.case_id);
    }
  });
});

describe('refusals', () => {
  it.each([
    ['nobody signed in', null, 401],
    ['a viewer', 'u-viewer', 403],
    ['a finance user', 'u-cfo', 403],
    ['a user of no known role', 'u-paralegal', 403],
  ])('refuses %s', async (_, userId, status) => {
    expect((await ask(userId, { query: 'q' })).statusCode).toBe(status);
    for (const url of ['/api/chat/conversations/x', '/api/chat/conversations'])
      expect((await backend.as(userId)({ method: 'GET', url })).statusCode).toBe(status);
  });

  it('follows the case rules: a case of another firm is refused, a missing one is not found', async () => {
    const foreign = state().cases.find((c) => !canSeeCase(state(), user('u-attorney'), c))!;
    expect(
      (await ask('u-attorney', { query: 'q', scope: 'within_case', case_id: foreign.id })).statusCode,
    ).toBe(403);
    expect((await ask('u-attorney', { query: 'q', scope: 'within_case', case_id: 99_999 })).statusCode).toBe(
      404,
    );
  });

  it.each([
    ['no question', { query: '  ' }],
    ['a question too long', { query: 'x'.repeat(4001) }],
    ['an unknown scope', { query: 'q', scope: 'selected_documents' }],
    ['an unknown response mode', { query: 'q', response_mode: 'verbose' }],
    ['within a case without one', { query: 'q', scope: 'within_case' }],
    ['a case id as text', { query: 'q', scope: 'within_case', case_id: '1' }],
    ['pinned documents across the portfolio', { query: 'q', document_ids: [1] }],
    ['pinned ids that are no ids', { query: 'q', scope: 'within_case', case_id: 1, document_ids: ['1'] }],
    ['silos that are no names', { query: 'q', armed_silos: [1] }],
    ['a list for a body', []],
  ])('refuses %s with 422', async (_, payload) => {
    const res = await ask('u-admin', payload);
    expect(res.statusCode).toBe(422);
    expect(res.json().detail).toEqual(expect.any(String));
  });
});

describe('stream switches of the control surface', () => {
  let base: string;
  let close: () => Promise<void>;
  let token: string;
  let controlToken: string;

  beforeEach(async () => {
    const { app, ctx } = await buildServer(
      readSettings({ DEVBACKEND_TEST_CONTROL: '1', DEVBACKEND_CHAT_PACE_MS: '0' }),
    );
    await app.listen({ host: '127.0.0.1', port: 0 });
    base = `http://127.0.0.1:${(app.server.address() as AddressInfo).port}`;
    close = () => app.close();
    token = await accessTokenFor(ctx, 'u-admin');
    controlToken = ctx.controlToken!;
  });
  afterEach(() => close());

  const control = (path: string, body?: unknown) =>
    fetch(`${base}/__control${path}`, {
      method: body === undefined ? 'GET' : 'POST',
      headers: {
        [CONTROL_TOKEN_HEADER]: controlToken,
        ...(body === undefined ? {} : { 'content-type': 'application/json' }),
      },
      body: body === undefined ? undefined : JSON.stringify(body),
    }).then((r) => r.json());
  const post = () =>
    fetch(`${base}/api/chat/stream`, {
      method: 'POST',
      headers: { 'content-type': 'application/json', authorization: `Bearer ${token}` },
      body: JSON.stringify({ query: 'How did the accident happen?', scope: 'within_case', case_id: 1 }),
    });

  it('sends an error event after the given tokens', async () => {
    await control('/chat-stream', { errorAfterTokens: 2, errorMessage: 'Model unavailable' });
    const sent = events(await (await post()).text());
    expect(sent.slice(-3).map((e) => e.event)).toEqual(['token', 'token', 'error']);
    expect(sent.at(-1)!.data).toEqual({ message: 'Model unavailable' });
  });

  it('drops the connection in the middle of a block', async () => {
    await control('/chat-stream', { dropAfterTokens: 3 });
    const res = await post();
    expect(res.status).toBe(200);
    await expect(res.text()).rejects.toThrow();
  });

  it('ends the body right after the final answer’s data line', async () => {
    await control('/chat-stream', { withoutFinalBlankLine: true });
    const body = await (await post()).text();
    expect(body.endsWith('}')).toBe(true);
    expect(body.slice(body.lastIndexOf('event: '))).toMatch(/^event: done\ndata: \{/);
  });

  it('holds a stream after the given tokens until released', async () => {
    await control('/chat-stream', { holdAfterTokens: 1 });
    const res = await post();
    const reader = res.body!.getReader();
    const decoder = new TextDecoder();
    let text = '';
    while (!text.includes('event: token')) text += decoder.decode((await reader.read()).value);
    await expect.poll(async () => (await control('/chat-stream')).held).toBe(1);
    expect(text).not.toContain('event: done');
    expect(await control('/chat-stream/release', {})).toEqual({ released: 1 });
    for (let chunk = await reader.read(); !chunk.done; chunk = await reader.read())
      text += decoder.decode(chunk.value);
    expect(events(text).at(-1)!.event).toBe('done');
    expect(events(text).filter((e) => e.event === 'token').length).toBeGreaterThan(1);
  });

  it('refuses switches it does not know or cannot read', async () => {
    for (const body of [{ dropAfter: 1 }, { delayMs: -1 }, { errorMessage: 4 }, [1]])
      expect((await control('/chat-stream', body)).detail).toEqual(expect.any(String));
  });
});
