import { lazy, Suspense } from 'react';
import { act, render, screen } from '@testing-library/react';
import userEventLib from '@testing-library/user-event';

// Keys go in without a pause between them: the tests wait on what the page shows, not on time.
const userEvent = userEventLib.setup({ delay: null });
import { resetMeCache } from '../../../auth';
import type { ChatStreamCallbacks } from '../../api';
import { CLOSED_MARKER, type ChatStreamRequest } from '../../model';
import { useChatStore } from '../../store';
import { ChatSidebar, type ChatSidebarProps } from './ChatSidebar';

const streams = vi.hoisted(
  () => [] as { request: ChatStreamRequest; callbacks: ChatStreamCallbacks; aborted: boolean }[],
);
vi.mock('../../api', async (importOriginal) => ({
  ...(await importOriginal<typeof import('../../api')>()),
  streamChat: (request: ChatStreamRequest, callbacks: ChatStreamCallbacks) => {
    const call = { request, callbacks, aborted: false };
    streams.push(call);
    return { abort: () => (call.aborted = true) };
  },
}));
vi.mock('../silos/SiloPicker', () => ({ SiloPicker: () => null }));
vi.mock('../answer/ChatMessageList', () => import('../../../../test/chatThreadStub'));

const thread = () => screen.queryAllByRole('listitem').map((li) => li.textContent);
const input = () => screen.getByRole('textbox', { name: 'Question for Ask Velbrook' });
async function askPanel(question: string) {
  await userEvent.click(input());
  await userEvent.paste(question);
  await userEvent.keyboard('{Enter}');
}
const answer = (at: number, text: string, conversation = `c-${at}`) =>
  act(() => streams[at]!.callbacks.onDone?.({ full_text: text, conversation_id: conversation }));

function stubRole(role: string) {
  vi.stubGlobal(
    'fetch',
    vi.fn(async () => new Response(JSON.stringify({ id: 'u', email: 'u@x', role }), { status: 200 })),
  );
}

const PROPS: ChatSidebarProps = {
  caseId: 7,
  caseCaption: 'Rosario v. Atlantic',
  onClose: () => {},
  onDocClick: () => {},
};

async function show(props: Partial<ChatSidebarProps> = {}) {
  const view = render(<ChatSidebar {...PROPS} {...props} />);
  await screen.findByRole('region', { name: 'Ask Velbrook' });
  // The panel appears once the role is known; its effects (the thread, the seed) run after.
  await act(async () => {});
  return {
    ...view,
    rerender: (next: Partial<ChatSidebarProps>) => view.rerender(<ChatSidebar {...PROPS} {...next} />),
  };
}

async function chooseScope(name: string) {
  const toggle = screen.getByRole('button', { name: /^Scope for the next question/ });
  if (toggle.getAttribute('aria-expanded') === 'false') await userEvent.click(toggle);
  await userEvent.click(screen.getByRole('radio', { name }));
}

beforeEach(() => {
  resetMeCache();
  streams.length = 0;
  useChatStore.setState(useChatStore.getInitialState(), true);
  stubRole('attorney');
});
afterEach(() => vi.unstubAllGlobals());

describe('the assistant panel', () => {
  it('keeps the case’s thread and the portfolio’s apart, each with its conversation', async () => {
    await show();
    await askPanel('Who is the owner?');
    expect(streams[0]!.request).toMatchObject({ scope: 'within_case', case_id: 7 });
    await answer(0, 'The owner.');

    await chooseScope('Across the portfolio');
    expect(thread()).toEqual([]);
    await askPanel('Which cases plead 240(1)?');
    expect(streams[1]!.request).toEqual(expect.objectContaining({ scope: 'cross_portfolio' }));
    expect(streams[1]!.request).not.toHaveProperty('case_id');
    expect(streams[1]!.request).not.toHaveProperty('conversation_id');
    await answer(1, 'Three cases.');

    await chooseScope('This case');
    expect(thread()).toEqual(['Who is the owner?', 'The owner.']);
    await askPanel('And the employer?');
    expect(streams[2]!.request).toMatchObject({ case_id: 7, conversation_id: 'c-0' });
  });

  it('parks an answer cut by closing with its thread, and shows it on reopening', async () => {
    const first = await show();
    await askPanel('Who is the owner?');
    act(() => streams[0]!.callbacks.onToken?.('The own'));
    first.unmount();
    expect(streams[0]!.aborted).toBe(true);
    await answer(0, 'Late');
    const other = await show({ caseId: 9 });
    expect(thread()).toEqual([]);
    other.unmount();
    await show();
    expect(thread()).toEqual(['Who is the owner?', `The own\n\n${CLOSED_MARKER}`]);
  });

  it('keeps a question sent the moment the panel appears, before any later effect has run', async () => {
    // Outside act, so React schedules its effects as a browser would: the key arrives in between.
    (await show()).unmount();
    const actEnvironment = globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean };
    actEnvironment.IS_REACT_ACT_ENVIRONMENT = false;
    const sentOnAppearing = new Promise<void>((resolve) => {
      const observer = new MutationObserver(() => {
        const field = document.querySelector<HTMLTextAreaElement>(
          'textarea[aria-label="Question for Ask Velbrook"]',
        );
        if (!field) return;
        observer.disconnect();
        Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, 'value')!.set!.call(
          field,
          'Who fell?',
        );
        field.dispatchEvent(new Event('input', { bubbles: true }));
        field.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true, cancelable: true }));
        resolve();
      });
      observer.observe(document.body, { childList: true, subtree: true });
    });
    try {
      // As the pages load it: lazily, once the role is known, so its first commit is no urgent one.
      const Lazy = lazy(async () => ({ default: ChatSidebar }));
      render(
        <Suspense>
          <Lazy {...PROPS} />
        </Suspense>,
      );
      await sentOnAppearing;
    } finally {
      actEnvironment.IS_REACT_ACT_ENVIRONMENT = true;
    }
    // Whatever React still had to run has run.
    await act(async () => {});
    expect(streams).toHaveLength(1);
    expect(streams[0]!.aborted).toBe(false);
    expect(thread()).toEqual(['Who fell?']);
  });

  it('sends a seed once the thread is restored, then tells the page it was sent', async () => {
    useChatStore.getState().loadConversation([{ role: 'user', content: 'Earlier' }], 'c-9');
    useChatStore.getState().stashThread('case:7');
    useChatStore.getState().clearChat();
    const onSeedConsumed = vi.fn();
    await show({ seedQuery: 'Review the selected case documents: document #12.', onSeedConsumed });
    expect(streams).toHaveLength(1);
    expect(streams[0]!.request).toMatchObject({ conversation_id: 'c-9', response_mode: 'targeted' });
    expect(thread()).toEqual(['Earlier', 'Review the selected case documents: document #12.']);
    expect(onSeedConsumed).toHaveBeenCalledTimes(1);
  });

  it('asks from the pinned documents, and drops to the case when the last is unpinned', async () => {
    const view = await show({ documentIds: [12, 9] });
    await chooseScope('Selected documents (2)');
    await askPanel('Summarize');
    expect(streams[0]!.request).toMatchObject({ scope: 'within_case', case_id: 7, document_ids: [12, 9] });
    view.rerender({ documentIds: [] });
    expect(useChatStore.getState().surfaceScopes['case:7']).toBe('case');
    view.rerender({ documentIds: [4] });
    expect(screen.getByRole('button', { name: /^Scope for the next question/ })).toHaveTextContent(
      'This case: Rosario v. Atlantic',
    );
  });

  it('shows a header with its close button only when not embedded', async () => {
    const onClose = vi.fn();
    const view = await show({ onClose });
    expect(screen.getByRole('heading', { name: 'Kestrin' })).toBeInTheDocument();
    await userEvent.click(screen.getByRole('button', { name: 'Close chat' }));
    expect(onClose).toHaveBeenCalled();
    view.rerender({ embedded: true });
    expect(screen.queryByRole('heading', { name: 'Kestrin' })).toBeNull();
  });

  it('shows nothing to a read-only user', async () => {
    stubRole('viewer');
    render(<ChatSidebar {...PROPS} />);
    await act(() => new Promise((done) => setTimeout(done, 0)));
    expect(screen.queryByRole('region', { name: 'Ask Velbrook' })).toBeNull();
  });
});
