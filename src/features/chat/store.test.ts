import { forgetUser } from '../../lib/forgetUser';
import { createMessageIds, type AnswerReceipt, type ChatAnswer } from './model';
import { useChatStore } from './store';
import { chatStoreCallbacks } from './storeCallbacks';

const store = () => useChatStore.getState();

beforeEach(() => useChatStore.setState(useChatStore.getInitialState(), true));
afterEach(() => vi.useRealTimers());

const RECEIPT: AnswerReceipt = {
  schema: 'chat_provenance.v1',
  record_type: 'modeled',
  response_scope: 'within_case',
  source_hit_state: 'cited',
  case_id: 7,
  contributing_case_ids: [7],
  effective_document_ids: [4, 9],
  cited_document_ids: [9],
  locators: [{ document_id: 9, chunk_index: 0, claimed_page: 1 }],
  answer_sha256: 'ab',
};

const ANSWER: ChatAnswer = {
  full_text: 'The owner is Acme [Doc #9 p. 1].',
  model: 'kestrel-fast',
  citations: [{ document_id: 9, page: 1, quote: 'Acme owns the premises' }],
  silos_used: ['docket'],
  scoped_document_ids: [],
  response_scope: 'within_case',
  effective_document_ids: [4, 9],
  source_hit_state: 'cited',
  scope_disclosure: { rejected_count: 0 },
  receipt: RECEIPT,
  conversation_id: '1b4e28ba-2fa1-41d2-883f-0016d3cca427',
  assistant_message_id: '6ec0bd7f-11c0-43da-975e-2a8ad9ebae0b',
  follow_up_suggestions: ['Summarize the deposition'],
};

function streamSome(text: string, route?: { provider?: string; model?: string }) {
  store().addUserMessage('Who owns the site?');
  store().startStreaming();
  if (route) store().setRoute(route);
  for (const piece of text.split(/(?<= )/)) store().appendToken(piece);
}

describe('answer streaming', () => {
  it('grows the streamed text and turns the final answer into a message with its provenance', () => {
    streamSome('The owner ');
    expect(store()).toMatchObject({
      isStreaming: true,
      streamingText: 'The owner ',
      status: 'assembling_context',
    });
    store().setStatus({ stage: 'streaming_response' });
    store().addSiloActivity({ silo: 'docket', tool: 'lookup', status: 'running' });
    store().finishStreaming(ANSWER);
    expect(store()).toMatchObject({
      isStreaming: false,
      streamingText: '',
      status: null,
      siloActivity: [],
      conversationId: ANSWER.conversation_id,
      followUps: ['Summarize the deposition'],
    });
    expect(store().messages.at(-1)).toEqual({
      role: 'assistant',
      id: expect.stringMatching(/^a-\d+/),
      content: ANSWER.full_text,
      model: 'kestrel-fast',
      citations: ANSWER.citations,
      silosUsed: ['docket'],
      scopedDocumentIds: [],
      responseScope: 'within_case',
      effectiveDocumentIds: [4, 9],
      sourceHitState: 'cited',
      scopeDisclosure: { rejected_count: 0 },
      receipt: RECEIPT,
      sourceConversationId: ANSWER.conversation_id,
      sourceMessageId: ANSWER.assistant_message_id,
    });
  });

  it('keeps the conversation when an answer names none, and reads a malformed answer without failing', () => {
    store().finishStreaming(ANSWER);
    store().startStreaming();
    store().finishStreaming({ full_text: 'second' });
    expect(store().conversationId).toBe(ANSWER.conversation_id);
    store().finishStreaming(null as unknown as ChatAnswer);
    expect(store().messages.at(-1)).toMatchObject({ content: '', citations: [], receipt: null });
  });
});

describe('interrupted answers', () => {
  it.each([
    [
      'stopped',
      () => store().bankPartialAnswer('stopped'),
      '[Answer interrupted — stopped before completion.]',
      null,
    ],
    [
      'closed (the default)',
      () => store().bankPartialAnswer(),
      '[Answer interrupted — the panel was closed before completion.]',
      null,
    ],
    [
      'failed',
      () => store().setError(new Error('Ask failed')),
      '[Answer interrupted before completion.]',
      'Ask failed',
    ],
  ])(
    'an answer %s keeps its trimmed partial text with the marker, without citations',
    (_, end, marker, error) => {
      streamSome('  The owner is Acme  ');
      end();
      expect(store()).toMatchObject({ isStreaming: false, streamingText: '', status: null, error });
      expect(store().messages.at(-1)).toEqual({
        role: 'assistant',
        id: expect.stringMatching(/^a-/),
        content: `The owner is Acme\n\n${marker}`,
        citations: [],
      });
    },
  );

  it('names the model of a failed partial answer by its route, when provider and model are known', () => {
    streamSome('Partial', { provider: 'velbrook', model: 'kestrel-fast' });
    store().setError('Model timed out');
    expect(store().messages.at(-1)?.model).toBe('velbrook/kestrel-fast');
    expect(store().error).toBe('Model timed out');
    streamSome('Partial', { model: 'kestrel-fast' });
    store().setError({ message: 'again' });
    expect(store().messages.at(-1)).not.toHaveProperty('model');
  });

  it('adds nothing for white space only, and banking changes nothing when no answer streams', () => {
    streamSome('   ');
    store().bankPartialAnswer('stopped');
    expect(store().messages.map((m) => m.role)).toEqual(['user']);
    expect(store().isStreaming).toBe(false);
    const before = store();
    store().bankPartialAnswer('closed');
    expect(store()).toBe(before);
  });
});

describe('thread switching', () => {
  /** A panel leaving one thread key for another, as the panel does it. */
  function switchThread(from: string, to: string) {
    store().bankPartialAnswer('closed');
    store().stashThread(from);
    store().restoreThread(to);
  }

  it('parks each thread with its conversation and partial answer, and shows it again', () => {
    store().restoreThread('case:7');
    streamSome('first ');
    store().finishStreaming(ANSWER);
    streamSome('half an answer');
    switchThread('case:7', 'portfolio');
    expect(store()).toMatchObject({ messages: [], conversationId: null, followUps: [], isStreaming: false });
    store().addUserMessage('Portfolio question');
    switchThread('portfolio', 'case:7');
    expect(store().conversationId).toBe(ANSWER.conversation_id);
    expect(store().messages.map((m) => m.content)).toEqual([
      'Who owns the site?',
      ANSWER.full_text,
      'Who owns the site?',
      'half an answer\n\n[Answer interrupted — the panel was closed before completion.]',
    ]);
    switchThread('case:7', 'portfolio');
    expect(store().messages.map((m) => m.content)).toEqual(['Portfolio question']);
  });

  it('shows an empty thread for a key never parked', () => {
    store().addUserMessage('q');
    store().restoreThread('case:99');
    expect(store()).toMatchObject({
      messages: [],
      conversationId: null,
      followUps: [],
      route: null,
      error: null,
    });
  });

  it('drops the answer of a stream superseded by a switch, in either thread', () => {
    let generation = 1;
    const mine = generation;
    const callbacks = chatStoreCallbacks({
      isCurrent: () => generation === mine,
      withProposals: true,
      proposalCaseId: 7,
    });
    store().restoreThread('case:7');
    store().addUserMessage('q');
    store().startStreaming();
    callbacks.onToken!('early ');
    generation += 1;
    switchThread('case:7', 'portfolio');
    callbacks.onToken!('late');
    callbacks.onCorrectionProposal!({ proposal_id: 'p1' });
    callbacks.onDone!(ANSWER);
    callbacks.onError!(new Error('late'));
    expect(store()).toMatchObject({ messages: [], error: null, isStreaming: false, streamingText: '' });
    store().restoreThread('case:7');
    expect(store().messages.map((m) => m.content)).toEqual([
      'q',
      'early\n\n[Answer interrupted — the panel was closed before completion.]',
    ]);
  });
});

describe('message ids', () => {
  it('stay unique when questions and answers are made within one millisecond', () => {
    // Later than any clock reading of the earlier tests, so this millisecond is a fresh one.
    vi.useFakeTimers({ now: Date.UTC(2099, 0, 1) });
    for (let i = 0; i < 3; i++) {
      store().addUserMessage(`q${i}`);
      store().startStreaming();
      store().appendToken('partial');
      store().setError('failed');
    }
    store().finishStreaming(ANSWER);
    const ids = store().messages.map((m) => m.id);
    expect(new Set(ids).size).toBe(ids.length);
    expect(ids[0]).toBe(`u-${Date.UTC(2099, 0, 1)}`);
  });

  it('carry the millisecond, and a count for repeats or a clock that stepped back', () => {
    const times = [5, 5, 7, 6, 8];
    const next = createMessageIds(() => times.shift()!);
    expect(['u-', 'a-', 'u-', 'a-', 'u-'].map((prefix) => next(prefix as 'u-' | 'a-'))).toEqual([
      'u-5',
      'a-5-1',
      'u-7',
      'a-7-1',
      'u-8',
    ]);
  });
});

describe('proposals and silos', () => {
  it('adds one pending proposal message per proposal id, and sets its state', () => {
    store().addCorrectionProposal({ proposal_id: 'cp-1', field: 'case_status' });
    store().addCorrectionProposal({ proposal_id: 'cp-1', field: 'case_status' });
    store().addCorrectionProposal({ field: 'court' });
    store().addCorrectionProposal({ proposal_id: 3 });
    expect(store().messages.map((m) => [m.id, m.proposalState])).toEqual([
      ['p-cp-1', 'pending'],
      ['p-3', 'pending'],
    ]);
    store().setProposalState('cp-1', 'error', 'Correction failed. You can retry.');
    store().setProposalState('3', 'confirmed');
    expect(store().messages.map((m) => [m.proposalState, m.proposalError])).toEqual([
      ['error', 'Correction failed. You can retry.'],
      ['pending', null],
    ]);
  });

  it('disarms silos the registry no longer offers as active, and empties on a registry that is not a list', () => {
    store().setAvailableSilos([
      { slug: 'docket', name: 'Docket', active: true },
      { slug: 'medical', name: 'Medical', active: true },
    ]);
    store().toggleSilo('medical');
    store().toggleSilo('docket');
    expect(store().armedSilos).toEqual(['medical', 'docket']);
    store().setAvailableSilos([
      { slug: 'docket', name: 'Docket', active: true },
      { slug: 'medical', name: 'Medical', active: 'yes' },
    ]);
    expect(store().armedSilos).toEqual(['docket']);
    store().toggleSilo('docket');
    expect(store().armedSilos).toEqual([]);
    store().toggleSilo('docket');
    store().setAvailableSilos({ silos: [] });
    expect(store()).toMatchObject({ availableSilos: [], armedSilos: [] });
  });

  it('replaces a running lookup by its successor, and keeps finished ones', () => {
    store().addSiloActivity({ silo: 'docket', tool: 'lookup', status: 'running' });
    store().addSiloActivity({ silo: 'medical', tool: 'lookup', status: 'running' });
    store().addSiloActivity({ silo: 'docket', tool: 'lookup', status: 'done', summary: '3 entries' });
    store().addSiloActivity({ silo: 'docket', tool: 'lookup', status: 'done', summary: 'again' });
    expect(store().siloActivity.map((a) => `${a.silo}:${a.status}`)).toEqual([
      'medical:running',
      'docket:done',
      'docket:done',
    ]);
  });
});

describe('stored conversations and clearing', () => {
  it('loads a stored conversation, giving messages without a stored id their role letter and position', () => {
    store().addUserMessage('old');
    store().loadConversation(
      [
        { role: 'user', content: 'q', id: 'm-1' },
        { role: 'assistant', content: 'a', model: 'm1', citations: [{ document_id: 9 }], receipt: RECEIPT },
      ],
      'c-9',
    );
    expect(store().conversationId).toBe('c-9');
    const [question, answer] = store().messages;
    expect(question).toMatchObject({
      id: 'm-1',
      role: 'user',
      sourceConversationId: 'c-9',
      sourceMessageId: null,
    });
    expect(answer).toMatchObject({
      id: 'a-1',
      model: 'm1',
      responseScope: 'within_case',
      effectiveDocumentIds: [4, 9],
      sourceHitState: 'cited',
      sourceConversationId: 'c-9',
      sourceMessageId: null,
    });
    expect(answer).not.toHaveProperty('silosUsed');
  });

  it('clears the thread but keeps drafts, parked threads, scopes and silos', () => {
    store().setDraft('case:7', 'draft');
    store().setSurfaceScope('case:7', 'portfolio');
    store().stashThread('case:7');
    store().toggleSilo('docket');
    streamSome('text');
    store().clearChat();
    expect(store()).toMatchObject({
      messages: [],
      isStreaming: false,
      streamingText: '',
      drafts: { 'case:7': 'draft' },
      surfaceScopes: { 'case:7': 'portfolio' },
      armedSilos: ['docket'],
    });
    expect(Object.keys(store().threadCache)).toEqual(['case:7']);
  });

  it('forgets everything of the signed-in person on a change of user', () => {
    store().setDraft('global', 'draft');
    store().stashThread('portfolio');
    store().setAvailableSilos([{ slug: 'docket', name: 'Docket', active: true }]);
    store().toggleSilo('docket');
    streamSome('text');
    forgetUser();
    expect(store()).toMatchObject({
      messages: [],
      conversationId: null,
      isStreaming: false,
      streamingText: '',
      drafts: {},
      threadCache: {},
      availableSilos: [],
      armedSilos: [],
    });
    // The actions survive the reset.
    store().addUserMessage('next person');
    expect(store().messages).toHaveLength(1);
  });
});
