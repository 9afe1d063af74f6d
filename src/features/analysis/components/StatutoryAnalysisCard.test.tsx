import { act, render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { REFRESH_TIMED_OUT, REFRESH_TIMEOUT_MS, type RefreshSignal } from '../../../lib/refreshSignal';
import { QueryWrapper } from '../../../test/queryWrapper';
import { stubCaseRead } from '../../../test/caseReadStub';
import { StatutoryAnalysisCard } from './StatutoryAnalysisCard';

// The analysis as the backend answers it: `ask` gets the case id and the request's abort signal.
const ask = vi.fn<(caseId: number, abort: AbortSignal | undefined) => Promise<unknown>>();
beforeEach(() => stubCaseRead('/labor-law-analysis', (caseId, abort) => ask(caseId, abort)));
afterEach(() => vi.unstubAllGlobals());

const PASSAGE = {
  passage_id: 'p-1',
  document_id: 127,
  citation_text: 'Verified Complaint, p. 3',
  verbatim_quote: 'Defendants failed to furnish safety devices',
  page: 3,
};

function analysis(mainState = 'evidence_present', extra: object = {}) {
  return {
    case_id: '12',
    benchmark_venue: 'Westchester Supreme Court',
    record_status_summary: '10 documents reviewed.',
    has_triable_fact_issue: false,
    element_breakdown: {
      '240(1)': {
        evidence_state: mainState,
        factual_summary: 'Elevation hazard.',
        supporting_passages: [PASSAGE],
      },
      '241(6)': {
        evidence_state: 'disputed',
        explanation: 'Code predicates disputed.',
        supporting_passages: [],
      },
    },
    cross_references: [{ topic: 'Sole proximate cause', details: 'Blake v. NHS.' }],
    section_240_1_result: { evidence_state: mainState },
    ...extra,
  };
}

const signal = (cursor: string, tick = 1): RefreshSignal => ({ caseId: 12, cursor, tick });
const onOpenDoc = vi.fn();

function show(refreshSignal: RefreshSignal | null = null, venueName?: string) {
  const view = render(
    <StatutoryAnalysisCard
      caseId="12"
      onOpenDoc={onOpenDoc}
      venueName={venueName}
      refreshSignal={refreshSignal}
    />,
    { wrapper: QueryWrapper },
  );
  return {
    ...view,
    signal: (next: RefreshSignal | null) =>
      view.rerender(
        <StatutoryAnalysisCard
          caseId="12"
          onOpenDoc={onOpenDoc}
          venueName={venueName}
          refreshSignal={next}
        />,
      ),
  };
}

const row = (name: RegExp) => screen.getByRole('button', { name });
const expandedKeys = () =>
  screen
    .queryAllByRole('button', { expanded: true })
    .map((button) => button.getAttribute('aria-controls'))
    .filter((id) => id?.startsWith('section-panel-'));

beforeEach(() => {
  ask.mockReset();
  onOpenDoc.mockReset();
});

describe('loading and binding', () => {
  it('says it is evaluating the matter, then shows the sections with their badges', async () => {
    ask.mockResolvedValue(analysis());
    show(null, 'Kings Supreme Court');
    expect(screen.getByRole('status').textContent).toBe(
      'Evaluating statutory decision graphs for matter #12...',
    );
    await screen.findByText('M5 Legal Facts-to-Law Engine');
    expect(screen.getByText('Kings Supreme Court')).toBeTruthy();
    expect(row(/§240\(1\)/).textContent).toContain(' Evidence Present');
    expect(row(/§241\(6\)/).textContent).toContain(' Record Disputed');
    expect(row(/§200/).textContent).toContain('Pending Record Data');
    expect(screen.getByText('Sole proximate cause')).toBeTruthy();
    expect(ask).toHaveBeenCalledWith(12, expect.any(AbortSignal));
  });

  it.each([
    ['the number 42', 42],
    ['the text "042"', '042'],
    ['another case', '13'],
  ])('refuses an analysis naming the case as %s, showing nothing of it', async (_, caseId) => {
    ask.mockResolvedValue(analysis('evidence_present', { case_id: caseId }));
    show();
    await screen.findByText('Analysis is not bound to this case.');
    expect(screen.queryByText('M5 Legal Facts-to-Law Engine')).toBeNull();
  });

  it.each([
    [new Error('Labor Law analysis service not provisioned'), 'Labor Law analysis service not provisioned'],
    ['a thrown text', 'Failed to load Labor Law analysis'],
  ])('shows a failure as %s', async (failure, text) => {
    ask.mockRejectedValue(failure);
    show();
    await screen.findByText(text);
  });

  it('says so when there is no analysis', async () => {
    ask.mockResolvedValue(null);
    show();
    await screen.findByText('No statutory evaluation recorded for this case.');
  });
});

describe('the one-open accordion', () => {
  it('opens one section at a time from the mouse, Enter and Space, and closes the open one', async () => {
    ask.mockResolvedValue(analysis());
    const user = userEvent.setup();
    show();
    await screen.findByText('Elevation hazard.');
    expect(expandedKeys()).toEqual(['section-panel-240(1)']);

    row(/§241\(6\)/).focus();
    await user.keyboard('{Enter}');
    expect(expandedKeys()).toEqual(['section-panel-241(6)']);
    expect(screen.getByText('Code predicates disputed.')).toBeTruthy();
    expect(screen.queryByText('Elevation hazard.')).toBeNull();

    await user.keyboard(' ');
    expect(expandedKeys()).toEqual([]);

    await user.click(row(/§200/));
    expect(expandedKeys()).toEqual(['section-panel-200']);
    expect(screen.getByRole('region', { name: /§200/ }).textContent).toBe('');
  });

  it('opens a passage with its quote as the citation', async () => {
    ask.mockResolvedValue(analysis());
    const user = userEvent.setup();
    show();
    const passage = await screen.findByRole('button', { name: /Verified Complaint, p\. 3/ });
    expect(passage.textContent).toContain('"Defendants failed to furnish safety devices"');
    passage.focus();
    await user.keyboard(' ');
    expect(onOpenDoc).toHaveBeenCalledWith(127, {
      ...PASSAGE,
      quote: PASSAGE.verbatim_quote,
      passage: PASSAGE.verbatim_quote,
      snippet: PASSAGE.verbatim_quote,
    });
  });

  it('names a passage without a citation text "Document Record"', async () => {
    ask.mockResolvedValue(
      analysis('evidence_present', {
        element_breakdown: { '240(1)': { supporting_passages: [{ document_id: 5, verbatim_quote: 'q' }] } },
      }),
    );
    show();
    await screen.findByRole('button', { name: 'Document Record "q"' });
  });
});

describe('refreshing', () => {
  it('loads once per signal of the case, and reopens §240(1) after a reload only when nothing is open', async () => {
    ask.mockResolvedValue(analysis());
    const user = userEvent.setup();
    const view = show(signal('a'));
    await screen.findByText('Elevation hazard.');
    // The first load covered the signal present then; its next tick loads nothing.
    view.signal(signal('a', 2));
    expect(ask).toHaveBeenCalledTimes(1);

    await user.click(row(/§240\(1\)/));
    expect(expandedKeys()).toEqual([]);
    view.signal(signal('b'));
    await screen.findByText('Elevation hazard.');
    expect(expandedKeys()).toEqual(['section-panel-240(1)']);
    expect(ask).toHaveBeenCalledTimes(2);

    await user.click(row(/§241\(6\)/));
    view.signal(signal('c'));
    await screen.findByText('Code predicates disputed.');
    expect(expandedKeys()).toEqual(['section-panel-241(6)']);
    expect(ask).toHaveBeenCalledTimes(3);
  });

  it('stops a refresh that takes more than 30 s and shows why, trying again on the next tick', async () => {
    vi.useFakeTimers();
    // Answers reach the card on the cache's zero-delay timer, which a tick of 0 ms leaves waiting.
    const settle = () => act(async () => vi.advanceTimersByTimeAsync(1));
    try {
      ask.mockResolvedValueOnce(analysis());
      const view = show(null);
      await settle();
      ask.mockImplementationOnce(
        (_id, abort) =>
          new Promise((_resolve, reject) => abort?.addEventListener('abort', () => reject(abort.reason))),
      );
      view.signal(signal('b'));
      await settle();
      expect(screen.getByRole('status').textContent).toContain('Evaluating statutory decision graphs');
      await act(async () => vi.advanceTimersByTimeAsync(REFRESH_TIMEOUT_MS));
      await settle();
      expect(screen.getByRole('alert').textContent).toBe(REFRESH_TIMED_OUT);

      ask.mockResolvedValueOnce(analysis());
      view.signal(signal('b', 2));
      await settle();
      expect(screen.getByText('Elevation hazard.')).toBeTruthy();
      expect(ask).toHaveBeenCalledTimes(3);
    } finally {
      vi.useRealTimers();
    }
  });

  it('drops the answer of a load that a newer one overtook', async () => {
    ask.mockResolvedValueOnce(analysis());
    const view = show(null);
    await screen.findByText('Elevation hazard.');
    let answerOlder!: (value: unknown) => void;
    ask.mockImplementationOnce(() => new Promise((resolve) => (answerOlder = resolve)));
    view.signal(signal('b'));
    ask.mockResolvedValueOnce(analysis('disputed', { record_status_summary: 'Newer.' }));
    view.signal(signal('c'));
    await screen.findByText('Newer.');
    await act(async () => answerOlder(analysis('evidence_present', { record_status_summary: 'Older.' })));
    expect(screen.getByText('Newer.')).toBeTruthy();
    expect(screen.queryByText('Older.')).toBeNull();
  });
});
