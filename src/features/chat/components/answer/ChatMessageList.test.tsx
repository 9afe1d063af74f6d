import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { act, fireEvent, render, screen, within } from '@testing-library/react';
import type { ReactNode } from 'react';
import { useAccessRole } from '../../../auth';
import type { EvidenceCitation } from '../../../documents';
import type { ChatMessage } from '../../model';
import { useChatStore } from '../../store';
import { ChatMessageList } from './ChatMessageList';

// Counts what the Markdown view is asked to draw, to see what a streamed token redraws.
const drawn = vi.hoisted(() => [] as string[]);
vi.mock('../../../../components/MarkdownView', async (original) => {
  const real = await original<typeof import('../../../../components/MarkdownView')>();
  return {
    MarkdownView: (props: Parameters<typeof real.MarkdownView>[0]) => {
      drawn.push(props.children);
      return real.MarkdownView(props);
    },
  };
});

vi.mock('../../../auth', async (original) => ({
  ...(await original<typeof import('../../../auth')>()),
  useAccessRole: vi.fn(),
}));

const located = (document_id: number, page: number, quote: string): EvidenceCitation => ({
  document_id,
  chunk_index: 1,
  page,
  quote,
  filename: `Doc ${document_id}.pdf`,
  document_type: 'accident_report',
  document_date: '2024-03-01',
  source_locator: { page_start: page },
  evidence_trace: { trace_status: 'chunk_explicit', assertion_text: `Claim of ${document_id}` },
});

const CITATIONS = [
  located(12, 4, 'The worker fell from the second rung of the ladder.'),
  located(15, 2, 'No harness was provided at the site on that day.'),
  { document_id: 18, filename: 'Letter.pdf' } as EvidenceCitation,
];

const ANSWER = [
  '**Accident** [Doc #12 ch. 1 p. 4]',
  '',
  '- Harness missing [Doc #15 ch. 1 p. 2]; see also [Doc #18]',
  '',
  '## Heading [Doc #12]',
  '',
  '| col |',
  '|---|',
  '| [Doc #15] |',
  '',
  '```',
  '[Doc #18]',
  '```',
  '',
  'Inline `[Doc #12]` stays code.',
].join('\n');

const answer = (fields: Partial<ChatMessage> = {}): ChatMessage => ({
  role: 'assistant',
  id: 'a-2',
  content: ANSWER,
  citations: CITATIONS,
  model: 'velbrook-fast',
  responseScope: 'within_case',
  ...fields,
});

function show(
  state: Partial<ReturnType<typeof useChatStore.getState>>,
  props: { caseId?: number | null } = {},
) {
  useChatStore.setState(state);
  const onDocClick = vi.fn();
  const onFollowUp = vi.fn();
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  const wrap = ({ children }: { children: ReactNode }) => (
    <QueryClientProvider client={client}>{children}</QueryClientProvider>
  );
  render(<ChatMessageList onDocClick={onDocClick} onFollowUp={onFollowUp} compact caseId={12} {...props} />, {
    wrapper: wrap,
  });
  return { onDocClick, onFollowUp };
}

beforeEach(() => {
  useChatStore.setState(useChatStore.getInitialState(), true);
  vi.mocked(useAccessRole).mockReturnValue({ readOnly: false, roleLoading: false });
  vi.spyOn(globalThis, 'fetch').mockRejectedValue(new Error('offline'));
});
afterEach(() => vi.restoreAllMocks());

/** Animation frames held until the test runs them. */
function holdFrames() {
  const frames = new Map<number, FrameRequestCallback>();
  let last = 0;
  vi.spyOn(window, 'requestAnimationFrame').mockImplementation((run) => {
    frames.set(++last, run);
    return last;
  });
  vi.spyOn(window, 'cancelAnimationFrame').mockImplementation((id) => frames.delete(id));
  return {
    pending: () => frames.size,
    /** Runs the frames requested so far, as the next frame would. */
    next: () =>
      act(() => {
        const due = [...frames.values()];
        frames.clear();
        for (const run of due) run(performance.now());
      }),
  };
}

const chips = () => screen.getAllByRole('button', { name: /^#\d+/ }).map((b) => b.textContent);

describe('the thread', () => {
  it('turns markers in paragraphs, lists and bold text into chips, never in headings, tables or code', () => {
    show({ messages: [{ role: 'user', id: 'u-1', content: 'How?' }, answer()] });
    expect(chips()).toEqual(['#12 ch.1 p.4', '#15 ch.1 p.2', '#18']);
    expect(screen.getByRole('heading', { name: 'Heading [Doc #12]' })).toBeInTheDocument();
    expect(screen.getByRole('cell', { name: '[Doc #15]' })).toBeInTheDocument();
    expect(screen.getByText('[Doc #18]', { selector: 'code' })).toBeInTheDocument();
    expect(screen.getByText('[Doc #12]', { selector: 'code' })).toBeInTheDocument();
    expect(screen.getByRole('button', { name: '#12 ch.1 p.4' })).toHaveAttribute(
      'title',
      'Doc 12.pdf · 2024-03-01 · accident report',
    );
  });

  it('opens a chip’s source and focuses it in the source index, which starts closed', () => {
    const { onDocClick } = show({ messages: [answer()] });
    const index = screen.getByRole('region', { name: 'Source index' });
    expect(within(index).getByRole('button', { name: /Source Index · 3/ })).toHaveAttribute(
      'aria-expanded',
      'false',
    );
    fireEvent.click(screen.getByRole('button', { name: '#15 ch.1 p.2' }));
    expect(onDocClick).toHaveBeenCalledWith(15, CITATIONS[1]);
    const focused = index.querySelector('[data-focused="true"]')!;
    expect(focused).toHaveAttribute('data-citation-key', '15:1:2');
    expect(focused).toHaveTextContent('Checked claim: Claim of 15');
    expect(focused).toHaveTextContent('“No harness was provided at the site on that day.”');
  });

  it('hands on a chip of a document no citation names with a citation of its own reference', () => {
    const { onDocClick } = show({ messages: [answer({ content: 'Also [Doc #77 p. 3].' })] });
    fireEvent.click(screen.getByRole('button', { name: '#77 p.3' }));
    expect(onDocClick).toHaveBeenCalledWith(77, { document_id: 77, chunk_index: null, page: 3 });
  });

  it('shows raw markup as text and no image, script or script link live', () => {
    show({
      messages: [
        answer({
          content:
            '<script>window.hacked = 1</script>\n\n![x](https://tracker.example/p.png)\n\n[click](javascript:alert(1)) <img src=x onerror=alert(1)>',
        }),
      ],
    });
    const thread = screen.getByRole('log');
    expect(thread.querySelector('script, img, [onerror]')).toBeNull();
    expect(within(thread).getByRole('link', { name: 'x' })).toHaveAttribute(
      'href',
      'https://tracker.example/p.png',
    );
    expect(within(thread).getByText('click').closest('a')).not.toHaveAttribute('href');
    expect(thread).toHaveTextContent('<script>window.hacked = 1</script>');
  });

  it('streams finished blocks as Markdown and the tail as text, and the stage before any text', () => {
    const frames = holdFrames();
    show({
      messages: [{ role: 'user', id: 'u-1', content: 'q' }],
      isStreaming: true,
      status: 'querying_model',
    });
    expect(screen.getByRole('status')).toHaveTextContent('Querying model…');
    act(() => useChatStore.setState({ streamingText: '**Done** part\n\nstill [Doc #12' }));
    frames.next();
    expect(screen.getByText('Done', { selector: 'strong' })).toBeInTheDocument();
    expect(screen.getByText('still [Doc #12')).toBeInTheDocument();
    expect(screen.queryByRole('button', { name: /^#12/ })).toBeNull();
  });

  it('draws neither finished answers nor finished blocks again while tokens arrive', () => {
    const frames = holdFrames();
    show({ messages: [answer({ content: 'Earlier answer [Doc #12 ch. 1 p. 4].' })], isStreaming: true });
    act(() => useChatStore.setState({ streamingText: 'First block.\n\nSecond' }));
    frames.next();
    drawn.length = 0;
    for (const more of [' part', ' more', ' words']) {
      act(() => useChatStore.setState((s) => ({ streamingText: s.streamingText + more })));
      frames.next();
    }
    expect(drawn).toEqual([]);
    expect(screen.getByText('Second part more words')).toBeInTheDocument();
  });

  it('draws the streamed text once a frame, however many tokens arrive in it, and a new answer at once', () => {
    const frames = holdFrames();
    show({ messages: [{ role: 'user', id: 'u-1', content: 'q' }], isStreaming: true });
    act(() => useChatStore.setState({ streamingText: 'One' }));
    frames.next();
    for (const token of [' two', ' three', ' four'])
      act(() => useChatStore.setState((s) => ({ streamingText: s.streamingText + token })));
    // Until the frame, the thread shows what it showed.
    expect(screen.getByText('One')).toBeInTheDocument();
    frames.next();
    expect(screen.getByText('One two three four')).toBeInTheDocument();
    // The next answer starts empty in the very same frame: the last one's text never shows in it.
    act(() => useChatStore.getState().startStreaming());
    expect(screen.queryByText('One two three four')).toBeNull();
    expect(screen.getByRole('status')).toHaveTextContent('Assembling context…');
  });

  it('follows the bottom of the thread once a frame, however many tokens arrive in it', () => {
    const frames = holdFrames();
    const scrollTo = vi.fn();
    const jsdomScroll = Object.getOwnPropertyDescriptor(Element.prototype, 'scrollTo');
    Element.prototype.scrollTo = scrollTo;
    show({ messages: [{ role: 'user', id: 'u-1', content: 'q' }], isStreaming: true });
    frames.next();
    scrollTo.mockClear();
    for (const token of ['One', ' two', '\n\nthree'])
      act(() => useChatStore.setState((s) => ({ streamingText: s.streamingText + token })));
    // The text's frame, then the scroll's.
    frames.next();
    frames.next();
    expect(scrollTo).toHaveBeenCalledExactlyOnceWith({ top: expect.any(Number), behavior: 'smooth' });
    expect(scrollTo.mock.contexts[0]).toBe(screen.getByRole('log'));
    act(() => useChatStore.setState((s) => ({ streamingText: s.streamingText + ' four' })));
    expect(frames.pending()).toBe(1);
    if (jsdomScroll) Object.defineProperty(Element.prototype, 'scrollTo', jsdomScroll);
    else delete (Element.prototype as Partial<Element>).scrollTo;
  });

  it('ends a stream with a frame of the answer as it streamed, and draws the cited answer whole the frame after', () => {
    const frames = holdFrames();
    show({ messages: [{ role: 'user', id: 'u-1', content: 'q' }], isStreaming: true }, { caseId: null });
    act(() => useChatStore.setState({ streamingText: '**Accident** [Doc #12 ch. 1 p. 4]\n\n- Harness' }));
    frames.next();
    const streamedBlock = screen.getByText('Accident', { selector: 'strong' });
    drawn.length = 0;
    act(() =>
      useChatStore.getState().finishStreaming({
        full_text: ANSWER,
        citations: CITATIONS,
        model: 'velbrook-fast',
        source_hit_state: 'uncited',
        follow_up_suggestions: ['Was a harness available?'],
      }),
    );
    const shown = () => ({
      busy: screen.getByRole('log').querySelector('[aria-busy="true"]') !== null,
      chips: screen.queryAllByRole('button', { name: /^#\d+/ }).map((b) => b.textContent),
      model: screen.queryByText('velbrook-fast') !== null,
      sources: screen.queryByRole('button', { name: 'Sources shown below' }) !== null,
      note: screen.queryByRole('note') !== null,
      index: screen.queryByRole('region', { name: 'Source index' }) !== null,
      followUps: screen.queryByRole('group', { name: 'Suggested follow-ups' }) !== null,
    });
    // The streamed blocks stand as drawn; only what followed them is drawn anew.
    expect(screen.getByText('Accident', { selector: 'strong' })).toBe(streamedBlock);
    expect(drawn).not.toContain('**Accident** [Doc #12 ch. 1 p. 4]');
    expect(screen.getByRole('log')).toHaveTextContent('Inline `[Doc #12]` stays code.');
    expect(shown()).toEqual({
      busy: true,
      chips: [],
      model: false,
      sources: false,
      note: false,
      index: false,
      followUps: false,
    });
    frames.next();
    expect(shown()).toEqual({
      busy: false,
      chips: ['#12 ch.1 p.4', '#15 ch.1 p.2', '#18'],
      model: true,
      sources: true,
      note: true,
      index: true,
      followUps: true,
    });
  });

  it.each([
    ['fails before any text', () => useChatStore.getState().setError(new Error('Stream failed')), ['a-1']],
    ['gives way to another thread', () => useChatStore.getState().restoreThread('case:9'), ['a-8', 'a-9']],
  ])('draws the thread whole at once when a stream %s', (_, end, answers) => {
    holdFrames();
    const parked = [
      answer({ id: 'a-8' }),
      { role: 'user' as const, id: 'u-9', content: 'q' },
      answer({ id: 'a-9' }),
    ];
    useChatStore.setState({
      threadCache: { 'case:9': { messages: parked, conversationId: 'c-9', followUps: [] } },
    });
    show({ messages: [answer({ id: 'a-1' }), { role: 'user', id: 'u-2', content: 'q' }], isStreaming: true });
    act(end);
    const log = screen.getByRole('log');
    expect(log.querySelector('[aria-busy="true"]')).toBeNull();
    expect(
      [...log.querySelectorAll('[data-message-id]')].map((m) => m.getAttribute('data-message-id')),
    ).toEqual(answers);
  });

  it('keeps the source index on the earlier answer until the frame that ends the next stream is drawn', () => {
    const frames = holdFrames();
    show({ messages: [answer({ id: 'a-1' }), { role: 'user', id: 'u-2', content: 'q' }], isStreaming: true });
    const index = screen.getByRole('region', { name: 'Source index' });
    expect(index).toHaveTextContent('Source Index · 3');
    act(() =>
      useChatStore
        .getState()
        .finishStreaming({ full_text: 'Later [Doc #40]', citations: [{ document_id: 40 }] }),
    );
    // The same index, never taken away for the frame: the thread's height stays as it was.
    expect(screen.getByRole('region', { name: 'Source index' })).toBe(index);
    expect(index).toHaveTextContent('Source Index · 3');
    frames.next();
    expect(screen.getByRole('region', { name: 'Source index' })).toBe(index);
    expect(index).toHaveTextContent('Source Index · 1');
  });

  it('offers only useful follow-ups when idle, and shows the error at the end', () => {
    const { onFollowUp } = show({
      messages: [answer()],
      followUps: ['What changed since Monday?', 'Was a harness available?'],
      error: 'Ask Velbrook could not complete this request. Please retry.',
    });
    const group = screen.getByRole('group', { name: 'Suggested follow-ups' });
    expect(
      within(group)
        .getAllByRole('button')
        .map((b) => b.textContent),
    ).toEqual(['Was a harness available?']);
    fireEvent.click(within(group).getByRole('button'));
    expect(onFollowUp).toHaveBeenCalledWith('Was a harness available?');
    expect(screen.getByRole('alert')).toHaveTextContent('could not complete this request');
  });

  it('starts empty with the starter prompts in the panel, and without them on the chat page', () => {
    const { onFollowUp } = show({});
    fireEvent.click(screen.getByRole('button', { name: 'Show the key evidence' }));
    expect(onFollowUp).toHaveBeenCalledWith('Show the key evidence');
    expect(screen.queryByRole('region', { name: 'Source index' })).toBeNull();
  });

  it('shows the scope, silos and model under an answer, and its notes', () => {
    show({
      messages: [
        answer({
          silosUsed: ['Docket', 'Medical'],
          sourceHitState: 'uncited',
          scopeDisclosure: { rejected_count: 1 },
        }),
      ],
    });
    expect(screen.getByText('this case')).toBeInTheDocument();
    expect(screen.getByText('Docket · Medical')).toHaveAttribute(
      'title',
      'Intelligence silos consulted: Docket, Medical',
    );
    expect(screen.getByText('velbrook-fast')).toBeInTheDocument();
    expect(screen.getByText(/No source citations support this answer/)).toBeInTheDocument();
    expect(screen.getByText('1 selected source was not used · 1 not in this case')).toBeInTheDocument();
  });
});

describe('the source index', () => {
  const review: EvidenceCitation = { document_id: 30, filename: 'unnamed', document_type: 'medical_record' };

  it('lists documents needing review first and can narrow to them', () => {
    show({ messages: [answer({ citations: [...CITATIONS, review] })] });
    const index = screen.getByRole('region', { name: 'Source index' });
    expect(index).toHaveTextContent('Source Index · 4');
    expect(index).toHaveTextContent('2/4 located · 2 direct');
    fireEvent.click(within(index).getByRole('button', { name: '2 need review' }));
    const headings = index.querySelectorAll('ul > li > div > button:first-child');
    expect([...headings].map((h) => h.textContent)).toEqual([
      expect.stringContaining('Letter.pdf'),
      expect.stringContaining('Document #30'),
    ]);
    fireEvent.click(within(index).getByRole('button', { name: '2 need review' }));
    expect(index.querySelectorAll('[data-citation-key]')).toHaveLength(4);
  });

  it('carries an exhibit toggle per document when the list has a case', () => {
    show({ messages: [answer()] });
    fireEvent.click(screen.getByRole('button', { name: /Source Index/ }));
    expect(screen.getAllByRole('button', { name: 'Add to exhibits' })).toHaveLength(3);
  });
});
