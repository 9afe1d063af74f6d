import { act, render, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { perfMark } from '../../../../lib/telemetry';
import { fakeViewerClient, type FakeViewerClient } from '../../../../test/fakeViewerClient';
import { QueryWrapper } from '../../../../test/queryWrapper';
import type { EvidenceCitation } from '../../evidence';
import { HIGHLIGHT_CHECKING } from '../../highlightStatus';
import { CitationReceipt } from './CitationReceipt';

let fake: FakeViewerClient;
vi.mock('../../api', async (original) => ({
  ...(await original<typeof import('../../api')>()),
  createViewerHttpClient: () => fake.client,
}));
vi.mock('../../../../lib/telemetry', async (original) => ({
  ...(await original<typeof import('../../../../lib/telemetry')>()),
  perfMark: vi.fn(() => null),
}));

const TEXT_URL = '/api/chat/document/7/text';
const QUOTE = 'The plank shifted under his weight and he fell roughly eleven feet to the slab below.';
const TEXT = `DEPOSITION OF R. ALVAREZ\n\nQ. What happened next?\n${QUOTE}\nA. I went to help him.`;
const TRACED: EvidenceCitation = {
  document_id: 7,
  chunk_index: 3,
  page: 5,
  quote: QUOTE,
  source_locator: { page_start: 5, char_start: 49, char_end: 134, confidence: { char_offsets: 'exact' } },
  evidence_trace: {
    trace_status: 'chunk_explicit',
    confidence: { rerank_score: 0.94 },
    assertion_text: 'The claimant fell about eleven feet.',
    extraction_refs: [
      { table: 'incident_facts', row_id: 31, cite: 'Dep. 14:3' },
      { table: 'injuries', row_id: 8 },
    ],
    model_run: {
      provider: 'velbrook',
      model: 'velbrook-sonnet',
      route: 'case_targeted',
      context_tokens: 18000,
    },
  },
};

beforeEach(() => {
  fake = fakeViewerClient();
  vi.mocked(perfMark).mockClear();
});

const flush = () => act(() => new Promise((done) => setTimeout(done, 0)));
const receipt = () => screen.getByRole('complementary', { name: 'Citation receipt' });

function show(citation: EvidenceCitation | null, documentId = 7) {
  const props = { documentId, pdfHighlightStatus: HIGHLIGHT_CHECKING, beside: true, stackedMaxHeight: 300 };
  const view = render(<CitationReceipt {...props} citation={citation} />, { wrapper: QueryWrapper });
  return {
    ...view,
    next: (other: EvidenceCitation) => view.rerender(<CitationReceipt {...props} citation={other} />),
  };
}

describe('CitationReceipt', () => {
  it.each<[string, EvidenceCitation | null]>([
    ['no citation', null],
    ['a citation with neither passage nor locator', { document_id: 7, page: 3 }],
  ])('draws nothing and loads nothing for %s', (_what, citation) => {
    const { container } = show(citation);
    expect(container).toBeEmptyDOMElement();
    expect(fake.requests).toEqual([]);
  });

  it('opens collapsed with its text on the way, and expands to its chips, grid, claim and passage', async () => {
    const user = userEvent.setup();
    show(TRACED);
    const strip = screen.getByRole('button', { name: 'Show evidence' });
    expect(strip).toHaveTextContent('Receipt');
    expect(fake.waiting(TEXT_URL)).toBeDefined();

    await user.click(strip);
    expect(receipt()).toHaveTextContent('Loading extracted text…');
    fake.answer(TEXT_URL, 200, { text: TEXT });
    await screen.findByText('Surrounding OCR text');
    const chips = within(screen.getByRole('region', { name: 'Where to find it' })).getAllByRole('listitem');
    expect(chips.map((chip) => chip.textContent)).toEqual(['Doc #7', 'p.5', 'Chunk 3']);
    const grid = within(screen.getByLabelText('Evidence quality'));
    expect(
      grid.getAllByRole('term').map((t) => `${t.textContent}: ${t.nextElementSibling!.textContent}`),
    ).toEqual([
      'Evidence link: answer-cited passage',
      'Where: page location',
      'Passage: readable passage',
      'Highlight: checking',
      'Data rows: 2 rows',
      'Match: 94%',
    ]);
    expect(receipt()).toHaveTextContent('Checked claimThe claimant fell about eleven feet.');
    expect(receipt()).toHaveTextContent(`Passage matched${QUOTE}`);
    expect(receipt()).toHaveTextContent('Exact text match');
    expect(screen.getByText('Surrounding OCR text')).toBeInTheDocument();
    expect(document.querySelector('mark')).toHaveTextContent(QUOTE);
  });

  it('collapses for the next citation, and moves the focus to the button that turns it back', async () => {
    const user = userEvent.setup();
    const { next } = show(TRACED);
    await user.click(screen.getByRole('button', { name: 'Show evidence' }));
    expect(screen.getByRole('button', { name: 'Collapse citation receipt' })).toHaveFocus();
    next({ ...TRACED, quote: `${QUOTE} He landed on his back.` });
    await user.click(screen.getByRole('button', { name: 'Show evidence' }));
    await user.click(screen.getByRole('button', { name: 'Collapse citation receipt' }));
    expect(screen.getByRole('button', { name: 'Show evidence' })).toHaveFocus();
  });

  it('tells the audit trail of a traced citation', async () => {
    const user = userEvent.setup();
    show(TRACED);
    await user.click(screen.getByRole('button', { name: 'Show evidence' }));
    const trail = screen.getByText('Audit Trail').closest('details')!;
    expect(trail.open).toBe(false);
    expect(trail.querySelector('summary')).toHaveTextContent('Audit Trail Cited passage · 94%');
    await user.click(screen.getByText('Audit Trail'));
    expect(trail.open).toBe(true);
    expect(trail).toHaveTextContent('Claim CheckedThe claimant fell about eleven feet.');
    expect(trail).toHaveTextContent('Extraction Sourceincident_facts #31 · Dep. 14:3injuries #8');
    expect(trail).toHaveTextContent('Locatorp.5');
    expect(trail).toHaveTextContent('Model Runvelbrook / velbrook-sonnet / case_targeted · 18000 ctx');
  });

  it.each<[string, number | null, string, number | string]>([
    ['a refusal', 403, 'This document is unavailable.', 403],
    ['a missing document', 404, 'This document is unavailable.', 404],
    ['a server failure', 500, 'Could not load extracted text.', 500],
    ['no answer at all', null, 'Could not load extracted text.', 'network_error'],
  ])(
    'after %s tells so, keeps what the citation itself says, and always reports',
    async (_w, status, text, reported) => {
      const user = userEvent.setup();
      show(TRACED);
      await user.click(screen.getByRole('button', { name: 'Show evidence' }));
      fake.fail(TEXT_URL, status);
      await waitFor(() => expect(receipt()).toHaveTextContent(text));
      expect(receipt()).toHaveTextContent('Doc #7');
      expect(receipt()).toHaveTextContent(`Passage matched${QUOTE}`);
      expect(receipt()).toHaveTextContent('Checked claim');
      expect(vi.mocked(perfMark).mock.calls).toEqual([
        [
          'document.text',
          expect.any(Number),
          { document_id: 7, status: reported, source: 'citation_viewer' },
          { thresholdMs: 0 },
        ],
      ]);
    },
  );

  it('reports a good answer by its threshold, and a request cut off by closing not at all', async () => {
    show(TRACED);
    fake.answer(TEXT_URL, 200, { text: TEXT });
    await waitFor(() => expect(vi.mocked(perfMark).mock.calls[0]?.[3]).toEqual({ thresholdMs: 700 }));

    vi.mocked(perfMark).mockClear();
    const other = show({ document_id: 9, quote: QUOTE }, 9);
    other.unmount();
    await flush();
    expect(perfMark).not.toHaveBeenCalled();
  });

  it('shows markup in the stored text and in a noisy quote as text, never as elements', async () => {
    const user = userEvent.setup();
    const markup = '<img src="x" onerror="window.hacked = 1"><b>bold</b>';
    const { next } = show({ document_id: 7, quote: QUOTE });
    await user.click(screen.getByRole('button', { name: 'Show evidence' }));
    fake.answer(TEXT_URL, 200, { text: `${markup}\n${QUOTE}\n<script>window.hacked = 2</script>` });
    await user.click(await screen.findByText('Surrounding OCR text'));
    expect(receipt()).toHaveTextContent(markup);
    expect(receipt()).toHaveTextContent('<script>window.hacked = 2</script>');

    next({ document_id: 7, quote: `(cid:12)(cid:7) ~~ \\x9 ${markup} (cid:3) ~~~` });
    await user.click(screen.getByRole('button', { name: 'Show evidence' }));
    await user.click(screen.getByText('Raw extracted text'));
    expect(receipt()).toHaveTextContent(markup);
    expect(receipt().querySelector('img, b, script')).toBeNull();
    expect((window as { hacked?: number }).hacked).toBeUndefined();
  });

  it('reads a document’s text once for all its citations, and another document’s anew', async () => {
    const user = userEvent.setup();
    const { next, rerender } = show({ document_id: 7, source_locator: { char_start: 0, char_end: 90 } });
    next({ document_id: 7, source_locator: { char_start: 49, char_end: 134 } });
    fake.answer(TEXT_URL, 200, { text: TEXT });
    await user.click(screen.getByRole('button', { name: 'Show evidence' }));
    await waitFor(() => expect(receipt()).toHaveTextContent(`Passage matched${QUOTE}`));
    expect(receipt()).toHaveTextContent('Passagereconstructed from locator');
    expect(fake.requests.filter((r) => r.url === TEXT_URL)).toHaveLength(1);

    // Another document: its own text, loading until it comes.
    const props = { pdfHighlightStatus: HIGHLIGHT_CHECKING, beside: true, stackedMaxHeight: 300 };
    rerender(<CitationReceipt {...props} documentId={9} citation={{ document_id: 9, quote: QUOTE }} />);
    await user.click(screen.getByRole('button', { name: 'Show evidence' }));
    expect(receipt()).toHaveTextContent('Loading extracted text…');
    fake.answer('/api/chat/document/9/text', 200, { text: `Other words. ${QUOTE} More.` });
    await waitFor(() => expect(receipt()).toHaveTextContent('Doc #9'));
    await screen.findByText('Surrounding OCR text');
  });
});
