import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { act, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import type { ReactNode } from 'react';
import { ApiError, NETWORK_FAILURE_TEXT } from '../../../lib/api';
import { useAccessRole } from '../../auth';
import { forgetUser } from '../../../lib/forgetUser';
import { request, type RequestOptions } from '../../../lib/request';
import { type CaseThreadFeed } from '../model';
import { CaseThread } from './CaseThread';
import { deferred } from '../../../test/deferred';

vi.mock('../../auth', () => ({ useAccessRole: vi.fn() }));
vi.mock('../../../lib/request', async (original) => ({
  ...(await original<typeof import('../../../lib/request')>()),
  request: vi.fn(),
}));

/** The thread's three calls as the backend receives them: the case id, and what a send carries. */
const getThread = vi.fn<(caseId: string) => Promise<unknown>>();
const post = vi.fn<(caseId: string, sent: Record<string, unknown>) => Promise<unknown>>();
const markRead = vi.fn<(caseId: string) => Promise<unknown>>();
vi.mocked(request).mockImplementation(async (path: string, options?: RequestOptions<unknown>) => {
  const [, caseId, rest] = /^\/api\/cases\/([^/]+)\/messages(.*)$/.exec(path)!;
  if (rest === '/read') return markRead(caseId!);
  if (options?.method === 'POST') return post(caseId!, options.json as Record<string, unknown>);
  return getThread(caseId!);
});

function feed(caseId: unknown, entries: unknown[] = []): CaseThreadFeed {
  return { case_id: caseId, entries } as CaseThreadFeed;
}

const unreadMessage = {
  kind: 'message',
  id: 1,
  author: { name: 'Dana Okoro', email: 'dana@example.com', color: null },
  at: '2025-03-05T15:07:00Z',
  body: 'Deposition moved.',
  unread: true,
};

let client: QueryClient;
const wrapper = ({ children }: { children: ReactNode }) => (
  <QueryClientProvider client={client}>{children}</QueryClientProvider>
);

beforeEach(() => {
  client = new QueryClient();
  // Drafts and pending sends live outside the view, as they do for a change of user.
  forgetUser();
  vi.mocked(useAccessRole).mockReturnValue({ readOnly: false, roleLoading: false });
  getThread.mockReset().mockResolvedValue(feed(7));
  post.mockReset().mockResolvedValue({});
  markRead.mockReset().mockResolvedValue({});
});

const composer = () => screen.getByRole('textbox', { name: 'Message the case team' });
const type = (text: string) => fireEvent.change(composer(), { target: { value: text } });
const sendButton = () => screen.getByRole('button', { name: /^(Send|Sending…)$/ });
const sentKeys = () => post.mock.calls.map(([, sent]) => sent.client_key);

async function shown(ui: Parameters<typeof render>[0]) {
  const view = render(ui, { wrapper });
  await waitFor(() => expect(screen.queryByText('Loading thread…')).not.toBeInTheDocument());
  return view;
}

describe('reading the thread', () => {
  it('shows a body as plain text with its line breaks, whatever markup it holds', async () => {
    const body = '<b>Crane</b> log\n<img src=x onerror="alert(1)">';
    getThread.mockResolvedValue(feed(7, [{ ...unreadMessage, body, unread: false }]));
    const { container } = await shown(<CaseThread caseId={7} />);
    const paragraph = screen.getByText((_, el) => el?.tagName === 'P' && el.textContent === body);
    expect(paragraph).toHaveClass('whitespace-pre-wrap');
    expect(container.querySelector('b, img')).toBeNull();
  });

  it('refuses an answer for another case and never marks it read', async () => {
    getThread.mockResolvedValue(feed('7', [unreadMessage]));
    await shown(<CaseThread caseId={7} />);
    expect(screen.getByRole('alert')).toHaveTextContent('Could not load the thread');
    expect(screen.queryByText('Deposition moved.')).not.toBeInTheDocument();
    expect(markRead).not.toHaveBeenCalled();
  });

  it('marks a verified thread with unread messages read once and tells the panel', async () => {
    getThread.mockResolvedValue(feed(7, [unreadMessage]));
    const cleared = vi.fn();
    await shown(<CaseThread caseId={7} onUnreadCleared={cleared} />);
    await waitFor(() => expect(cleared).toHaveBeenCalledWith(7));
    fireEvent.click(screen.getByRole('button', { name: 'Refresh thread' }));
    await waitFor(() => expect(getThread).toHaveBeenCalledTimes(2));
    expect(markRead).toHaveBeenCalledTimes(1);
  });

  it('shows a read-only user the feed without a composer and never marks it read', async () => {
    vi.mocked(useAccessRole).mockReturnValue({ readOnly: true, roleLoading: false });
    getThread.mockResolvedValue(feed(7, [unreadMessage]));
    await shown(<CaseThread caseId={7} />);
    expect(screen.getByText('Deposition moved.')).toBeInTheDocument();
    expect(screen.queryByRole('textbox')).not.toBeInTheDocument();
    expect(markRead).not.toHaveBeenCalled();
  });

  it.each([
    [403, 'This case activity is not available on your access.', true],
    [404, 'This case activity is not available on your access.', true],
    [500, 'Thread error: 500', false],
  ])('a %i answer says %j', async (status, text, denied) => {
    getThread.mockRejectedValue(new ApiError(text, status));
    const onAccessDenied = vi.fn();
    await shown(<CaseThread caseId={7} onAccessDenied={onAccessDenied} />);
    expect(screen.getByRole('alert')).toHaveTextContent(text);
    expect(onAccessDenied).toHaveBeenCalledTimes(denied ? 1 : 0);
  });

  it('says messaging is not provisioned on a 503 and offers no composer', async () => {
    getThread.mockRejectedValue(new ApiError('Thread error: 503', 503));
    await shown(<CaseThread caseId={7} />);
    expect(screen.getByText('Messaging is not provisioned in this environment yet.')).toBeInTheDocument();
    expect(screen.queryByRole('textbox')).not.toBeInTheDocument();
  });

  it('keeps what it showed when a reload fails for another reason', async () => {
    getThread
      .mockResolvedValueOnce(feed(7, [unreadMessage]))
      .mockRejectedValueOnce(new TypeError('Failed to fetch'));
    await shown(<CaseThread caseId={7} />);
    fireEvent.click(screen.getByRole('button', { name: 'Refresh thread' }));
    expect(await screen.findByRole('alert')).toHaveTextContent(NETWORK_FAILURE_TEXT);
    expect(screen.getByText('Deposition moved.')).toBeInTheDocument();
  });
});

describe('one feed for every view', () => {
  const views = () => (
    <>
      <section aria-label="Overview">
        <CaseThread caseId={7} />
      </section>
      <section aria-label="Sidecar">
        <CaseThread caseId={7} documentIds={[5]} />
      </section>
    </>
  );

  it('asks once for two views of a case, and a send reloads both', async () => {
    getThread
      .mockResolvedValueOnce(feed(7))
      .mockResolvedValue(feed(7, [{ ...unreadMessage, unread: false }]));
    await shown(views());
    expect(getThread).toHaveBeenCalledTimes(1);
    const sidecar = within(screen.getByRole('region', { name: 'Sidecar' }));
    fireEvent.change(sidecar.getByRole('textbox'), { target: { value: 'Deposition moved.' } });
    fireEvent.click(sidecar.getByRole('button', { name: 'Send' }));
    const overview = within(screen.getByRole('region', { name: 'Overview' }));
    expect(await overview.findByText('Deposition moved.')).toBeInTheDocument();
    expect(getThread).toHaveBeenCalledTimes(2);
  });

  it('refreshes the unread counts once the thread is marked read', async () => {
    client.setQueryData(['messages-unread'], { counts: { '7': 1 } });
    getThread.mockResolvedValue(feed(7, [unreadMessage]));
    await shown(<CaseThread caseId={7} />);
    await waitFor(() => expect(client.getQueryState(['messages-unread'])?.isInvalidated).toBe(true));
    expect(markRead).toHaveBeenCalledWith('7');
  });

  it('clears the feed of every view when a send is refused for access', async () => {
    post.mockRejectedValue(new ApiError('Forbidden', 403));
    getThread.mockResolvedValue(feed(7, [{ ...unreadMessage, unread: false }]));
    const onAccessDenied = vi.fn();
    await shown(
      <>
        <CaseThread caseId={7} />
        <CaseThread caseId={7} onAccessDenied={onAccessDenied} />
      </>,
    );
    const [first] = screen.getAllByRole('textbox');
    fireEvent.change(first!, { target: { value: 'Still there?' } });
    fireEvent.click(screen.getAllByRole('button', { name: 'Send' })[0]!);
    await waitFor(() => expect(screen.getAllByRole('alert')).toHaveLength(2));
    for (const alert of screen.getAllByRole('alert'))
      expect(alert).toHaveTextContent('This case activity is not available on your access.');
    expect(screen.queryByText('Deposition moved.')).not.toBeInTheDocument();
    expect(onAccessDenied).toHaveBeenCalledTimes(1);
  });
});

describe('sending', () => {
  it('repeats the key of a failed send, and a changed text or pin makes a new one', async () => {
    post.mockRejectedValue(new TypeError('Failed to fetch'));
    const { rerender } = await shown(<CaseThread caseId={7} documentIds={[5, 9]} />);
    type('Site visit Friday');
    fireEvent.click(sendButton());
    expect(await screen.findByRole('alert')).toHaveTextContent(NETWORK_FAILURE_TEXT);
    fireEvent.click(sendButton());
    await waitFor(() => expect(post).toHaveBeenCalledTimes(2));
    type('Site visit Friday!');
    fireEvent.click(sendButton());
    await waitFor(() => expect(post).toHaveBeenCalledTimes(3));
    rerender(<CaseThread caseId={7} documentIds={[5]} />);
    fireEvent.click(sendButton());
    await waitFor(() => expect(post).toHaveBeenCalledTimes(4));

    const [first, retry, changedText, unpinned] = sentKeys();
    expect(retry).toBe(first);
    expect(new Set([first, changedText, unpinned]).size).toBe(3);
    expect(composer()).toHaveValue('Site visit Friday!');
  });

  it.each<[string, unknown[] | null, number[] | undefined | RegExp]>([
    ['pins 5, 5, 9 as 5 and 9', [5, 5, 9], [5, 9]],
    ['no pins as no references', null, undefined],
    [
      'twenty-one pins not at all',
      Array.from({ length: 21 }, (_, i) => (i % 20) + 1),
      /at most 20 documents/,
    ],
    ['a pin past the largest id not at all', [2147483648], /not a valid document/],
  ])('sends %s', async (_, documentIds, expected) => {
    await shown(<CaseThread caseId={7} documentIds={documentIds} />);
    type('Photos attached');
    fireEvent.keyDown(composer(), { key: 'Enter', ctrlKey: true });
    if (expected instanceof RegExp) {
      expect(await screen.findByRole('alert')).toHaveTextContent(expected);
      expect(post).not.toHaveBeenCalled();
    } else {
      await waitFor(() => expect(post).toHaveBeenCalledTimes(1));
      expect(post.mock.calls[0]![1]).toEqual({
        body: 'Photos attached',
        reply_to_message_id: null,
        client_key: expect.any(String),
        ...(expected ? { document_references: expected } : {}),
      });
    }
  });

  it('keeps text typed while a send is on its way, and reloads the thread after it', async () => {
    const answer = deferred<unknown>();
    post.mockReturnValue(answer.promise);
    await shown(<CaseThread caseId={7} />);
    type('First line');
    fireEvent.click(sendButton());
    expect(sendButton()).toHaveTextContent('Sending…');
    expect(sendButton()).toBeDisabled();
    type('Second thought');
    await act(async () => answer.resolve({}));
    expect(composer()).toHaveValue('Second thought');
    await waitFor(() => expect(getThread).toHaveBeenCalledTimes(2));
    expect(sendButton()).toHaveTextContent('Send');
  });

  it('names the send shortcut as a Linux keyboard labels it, and the shortcut sends', async () => {
    await shown(<CaseThread caseId={7} />);
    expect(screen.getByText('Participants are notified by email · Ctrl+Enter to send')).toBeInTheDocument();
    type('Site photos are in.');
    fireEvent.keyDown(composer(), { key: 'Enter', ctrlKey: true });
    await waitFor(() => expect(post).toHaveBeenCalledTimes(1));
    expect(post.mock.calls[0]![1]).toMatchObject({ body: 'Site photos are in.' });
  });

  it('clears the text after a send that kept it unchanged', async () => {
    await shown(<CaseThread caseId={7} />);
    type('  Confirmed.  ');
    fireEvent.click(sendButton());
    await waitFor(() => expect(composer()).toHaveValue(''));
    expect(post.mock.calls[0]![1]).toMatchObject({ body: 'Confirmed.' });
  });

  it('keeps each case’s unsent text, and a late send of one case leaves the other alone', async () => {
    const answer = deferred<unknown>();
    post.mockReturnValue(answer.promise);
    getThread.mockImplementation(async (id) => feed(Number(id)));
    const { rerender } = await shown(<CaseThread caseId={7} />);
    type('For case seven');
    fireEvent.click(sendButton());
    rerender(<CaseThread caseId={8} />);
    await waitFor(() => expect(composer()).toHaveValue(''));
    type('Draft for eight');
    await act(async () => answer.reject(new ApiError('Not available on your access', 403)));
    expect(screen.queryByRole('alert')).not.toBeInTheDocument();
    expect(composer()).toHaveValue('Draft for eight');
    rerender(<CaseThread caseId={7} />);
    await waitFor(() => expect(composer()).toHaveValue('For case seven'));
  });

  it('keeps the unsent text and the key of a failed send when the view goes and is drawn anew', async () => {
    post.mockRejectedValueOnce(new ApiError('Invalid or expired token', 401));
    const { unmount } = await shown(<CaseThread caseId={7} />);
    type('Crane inspected.');
    fireEvent.click(sendButton());
    await waitFor(() => expect(post).toHaveBeenCalledTimes(1));
    // The session ends and the same person signs in again: the page draws the thread anew.
    unmount();
    await shown(<CaseThread caseId={7} />);
    expect(composer()).toHaveValue('Crane inspected.');
    fireEvent.click(sendButton());
    await waitFor(() => expect(composer()).toHaveValue(''));
    const [first, again] = sentKeys();
    expect(again).toBe(first);
  });
});
