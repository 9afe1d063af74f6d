import { readChatStream } from './api';
import { useChatStore } from './store';
import { chatStoreCallbacks, type StoreCallbackOptions } from './storeCallbacks';

vi.mock('../../lib/telemetry', async (importOriginal) => ({
  ...(await importOriginal<typeof import('../../lib/telemetry')>()),
  perfMark: vi.fn(() => null),
}));

const store = () => useChatStore.getState();
const block = (event: string, payload: unknown) => `event: ${event}\ndata: ${JSON.stringify(payload)}\n\n`;
const ANSWER = { full_text: 'Done.', conversation_id: 'c-1', follow_up_suggestions: [] };

beforeEach(() => {
  useChatStore.setState(useChatStore.getInitialState(), true);
  vi.spyOn(console, 'warn').mockImplementation(() => undefined);
});
afterEach(() => {
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

/** Asks one question into the store over a stream that answers with `body`. */
async function ask(body: string, options: StoreCallbackOptions) {
  vi.stubGlobal(
    'fetch',
    async () => new Response(body, { headers: { 'content-type': 'text/event-stream' } }),
  );
  store().addUserMessage('q');
  store().startStreaming();
  await readChatStream({ query: 'q' }, chatStoreCallbacks(options), new AbortController().signal);
}

describe('stream callbacks into the store', () => {
  it('streams tokens, proposals and the final answer into the thread, then runs the caller’s step', async () => {
    const afterDone = vi.fn();
    const onSettled = vi.fn();
    await ask(
      block('status', { stage: 'streaming_response' }) +
        block('token', { text: 'Do' }) +
        block('correction_proposal', { proposal_id: 'cp-1' }) +
        block('done', ANSWER),
      { afterDone, onSettled, withProposals: true, proposalCaseId: 7 },
    );
    expect(store().messages.map((m) => m.role)).toEqual(['user', 'proposal', 'assistant']);
    // Stamped with the case asked about, the only one its confirmation may correct.
    expect(store().messages[1]).toMatchObject({ proposalCaseId: 7, proposalState: 'pending' });
    expect(store()).toMatchObject({ isStreaming: false, conversationId: 'c-1' });
    expect(afterDone).toHaveBeenCalledWith(expect.objectContaining({ conversation_id: 'c-1' }));
    expect(onSettled).toHaveBeenCalledTimes(1);
  });

  it('leaves proposals out unless asked, and shows a fixed error text instead of the stream’s', async () => {
    await ask(block('correction_proposal', { proposal_id: 'cp-1' }) + block('token', { text: 'part' }), {
      errorMessage: 'Ask Velbrook could not complete this request. Please retry.',
    });
    expect(store().error).toBe('Ask Velbrook could not complete this request. Please retry.');
    expect(store().messages.map((m) => m.content)).toEqual([
      'q',
      'part\n\n[Answer interrupted before completion.]',
    ]);
  });

  it.each<[string, StoreCallbackOptions]>([
    [
      'after the answer',
      {
        afterDone: () => {
          throw new Error('navigation failed');
        },
      },
    ],
    [
      'when the stream settles',
      {
        onSettled: () => {
          throw new Error('handle gone');
        },
      },
    ],
  ])('a caller step that throws %s never leaves the store streaming', async (_, options) => {
    await ask(block('token', { text: 'Do' }) + block('done', ANSWER), options);
    expect(store().isStreaming).toBe(false);
    expect(store().messages.at(-1)?.content).toBe('Done.');
  });
});
