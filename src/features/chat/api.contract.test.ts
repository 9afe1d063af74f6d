import { connectContractBackend } from '../../test/contractBackend';
import { fetchConversation, fetchSiloDirectives, fetchSiloRegistry, streamChat } from './api';
import type { ChatAnswer, ChatStreamRequest } from './model';

const backend = connectContractBackend();
beforeEach(() => backend.signInAs('u-attorney'));

function ask(request: ChatStreamRequest): Promise<{ answer: ChatAnswer; tokens: string }> {
  let tokens = '';
  return new Promise((resolve, reject) =>
    streamChat(request, {
      onToken: (text) => (tokens += text),
      onDone: (answer) => resolve({ answer, tokens }),
      onError: reject,
    }),
  );
}

describe('the assistant calls against the local backend', () => {
  it('streams an answer on a case with its citations, stored as a conversation', async () => {
    const { answer, tokens } = await ask({
      query: 'How did the accident happen?',
      scope: 'within_case',
      case_id: 12,
    });
    expect(tokens.length).toBeGreaterThan(0);
    expect(answer.citations?.length).toBeGreaterThan(0);
    expect(answer.citations?.every((c) => Number.isSafeInteger(c.document_id))).toBe(true);
    const stored = await fetchConversation(answer.conversation_id!);
    expect(JSON.stringify(stored)).toContain('How did the accident happen?');
  });

  it('reads the silos and a case’s directives', async () => {
    const silos = await fetchSiloRegistry();
    expect(silos.some((s) => s.active === true)).toBe(true);
    expect(Array.isArray(await fetchSiloDirectives(12))).toBe(true);
  });
});
