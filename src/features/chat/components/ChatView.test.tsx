import { act, fireEvent, render, screen } from '@testing-library/react';
import { MemoryRouter, Route, Routes, useLocation, useNavigate } from 'react-router';
import { deferred } from '../../../test/deferred';
import { QueryWrapper } from '../../../test/queryWrapper';
import { resetMeCache } from '../../auth';
import { useChatStore } from '../store';
import ChatView from './ChatView';

vi.mock('./silos/SiloPicker', () => ({ SiloPicker: () => null }));
vi.mock('./answer/ChatMessageList', () => import('../../../test/chatThreadStub'));

const CONVERSATION = '6f1c2d3e-4a5b-4c6d-8e7f-8091a2b3c4d5';
const OTHER = '0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d';
const json = (status: number, body: unknown) => new Response(JSON.stringify(body), { status });

function stubBackend(
  role: string,
  conversation: () => Promise<Response>,
  other: () => Promise<Response> = conversation,
) {
  const me = deferred<Response>();
  const fetch = vi.fn(async (input: RequestInfo | URL) => {
    const path = new URL(String(input)).pathname;
    if (path === '/api/auth/me') return me.promise;
    if (path === `/api/chat/conversations/${CONVERSATION}`) return conversation();
    if (path === `/api/chat/conversations/${OTHER}`) return other();
    return json(404, {});
  });
  vi.stubGlobal('fetch', fetch);
  return { fetch, answerMe: () => act(async () => me.resolve(json(200, { id: 'u', email: 'u@x', role }))) };
}

function Address() {
  const location = useLocation();
  const navigate = useNavigate();
  return (
    <>
      <p data-testid="address">{location.pathname}</p>
      <button type="button" onClick={() => void navigate(`/chat/${OTHER}`)}>
        Open the other conversation
      </button>
    </>
  );
}

const storedOf = (content: string) => ({ messages: [{ role: 'user', content }] });
const threadText = () => useChatStore.getState().messages.map((m) => m.content);

function show(path: string) {
  render(
    <MemoryRouter initialEntries={[path]}>
      <Routes>
        <Route path="/chat" element={<ChatView />} />
        <Route path="/chat/:conversationId" element={<ChatView />} />
      </Routes>
      <Address />
    </MemoryRouter>,
    { wrapper: QueryWrapper },
  );
}

const conversationReads = (fetch: ReturnType<typeof vi.fn>) =>
  fetch.mock.calls.filter(([input]) => String(input).includes('/api/chat/conversations/')).length;

beforeEach(() => {
  resetMeCache();
  useChatStore.setState(useChatStore.getInitialState(), true);
});
afterEach(() => vi.unstubAllGlobals());

describe('the chat page', () => {
  it('is read-only while the role loads, then loads the conversation its address names', async () => {
    const stored = {
      messages: [
        { role: 'user', content: 'Who is the owner?' },
        { role: 'assistant', content: 'The owner.' },
      ],
    };
    const backend = stubBackend('attorney', async () => json(200, stored));
    show(`/chat/${CONVERSATION}`);
    expect(screen.getByTestId('read-only-chat')).toHaveTextContent(
      'This access level is limited to authorized read surfaces.',
    );
    expect(conversationReads(backend.fetch)).toBe(0);
    await backend.answerMe();
    expect((await screen.findAllByRole('listitem')).map((li) => li.textContent)).toEqual([
      'Who is the owner?',
      'The owner.',
    ]);
    expect(useChatStore.getState().conversationId).toBe(CONVERSATION);
    expect(screen.getByRole('button', { name: 'New chat' })).toBeInTheDocument();
  });

  it('stays read-only for a viewer and reads nothing', async () => {
    const backend = stubBackend('viewer', async () => json(200, { messages: [] }));
    show(`/chat/${CONVERSATION}`);
    await backend.answerMe();
    expect(screen.getByTestId('read-only-chat')).toBeInTheDocument();
    expect(conversationReads(backend.fetch)).toBe(0);
  });

  it('loads nothing when the store already holds the addressed conversation', async () => {
    useChatStore.getState().loadConversation([{ role: 'user', content: 'Kept' }], CONVERSATION);
    const backend = stubBackend('attorney', async () => json(200, { messages: [] }));
    show(`/chat/${CONVERSATION}`);
    await backend.answerMe();
    expect(await screen.findByText('Kept')).toBeInTheDocument();
    expect(conversationReads(backend.fetch)).toBe(0);
  });

  it('empties the thread and returns to /chat when the conversation cannot be read', async () => {
    useChatStore.getState().addUserMessage('From the panel');
    const backend = stubBackend('attorney', async () => json(404, { detail: 'Conversation not found' }));
    show(`/chat/${CONVERSATION}`);
    await backend.answerMe();
    await expect.poll(() => screen.getByTestId('address')).toHaveTextContent(/^\/chat$/);
    expect(useChatStore.getState().messages).toEqual([]);
    expect(conversationReads(backend.fetch)).toBe(1);
  });

  it('drops a load that a question overtook: the thread keeps the question', async () => {
    const conversation = deferred<Response>();
    const backend = stubBackend('attorney', () => conversation.promise);
    show(`/chat/${CONVERSATION}`);
    await backend.answerMe();
    expect(await screen.findByText('Loading conversation…')).toBeInTheDocument();
    const question = screen.getByRole('textbox', { name: 'Question for Ask Velbrook' });
    fireEvent.change(question, { target: { value: 'Who signed the lease?' } });
    fireEvent.keyDown(question, { key: 'Enter' });
    await act(async () => conversation.resolve(json(200, storedOf('Stored question'))));
    expect(screen.queryByText('Loading conversation…')).toBeNull();
    expect(threadText()).toEqual(['Who signed the lease?']);
    expect(useChatStore.getState().conversationId).toBeNull();
    expect(conversationReads(backend.fetch)).toBe(1);
  });

  it('shows only the conversation the address names last, whatever order the answers come in', async () => {
    const first = deferred<Response>();
    const second = deferred<Response>();
    const backend = stubBackend(
      'attorney',
      () => first.promise,
      () => second.promise,
    );
    show(`/chat/${CONVERSATION}`);
    await backend.answerMe();
    await screen.findByText('Loading conversation…');
    fireEvent.click(screen.getByRole('button', { name: 'Open the other conversation' }));
    await expect.poll(() => conversationReads(backend.fetch)).toBe(2);
    await act(async () => second.resolve(json(200, storedOf('The other one'))));
    await act(async () => first.resolve(json(200, storedOf('The first one'))));
    expect(threadText()).toEqual(['The other one']);
    expect(useChatStore.getState().conversationId).toBe(OTHER);
  });
});
