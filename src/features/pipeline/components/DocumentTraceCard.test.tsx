import { act, render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { MemoryRouter, Route, Routes } from 'react-router';
import { ApiError } from '../../../lib/api';
import { deferred } from '../../../test/deferred';
import { QueryWrapper } from '../../../test/queryWrapper';
import type { DocumentTrace } from '../model';
import { DocumentTraceCard } from './DocumentTraceCard';

const loads: { id: unknown; answer: ReturnType<typeof deferred<DocumentTrace>> }[] = [];
vi.mock('../api', async (importOriginal) => ({
  ...(await importOriginal<typeof import('../api')>()),
  getDocumentTrace: (id: unknown) => {
    const answer = deferred<DocumentTrace>();
    loads.push({ id, answer });
    return answer.promise;
  },
}));

beforeEach(() => {
  loads.length = 0;
  vi.useFakeTimers();
});
afterEach(() => {
  vi.useRealTimers();
});

const PROCESSING: DocumentTrace = {
  status: 'processing',
  stage: 'text_extraction',
  filename: 'Incident Report.pdf',
  case_id: 12,
  indexing: { status: 'not_indexed' },
  intelligence: { status: 'pending' },
  timestamps: { created_at: '2025-03-04T14:05:09Z', started_at: 'garbled' },
};

function card(documentId: unknown = 41) {
  return render(
    <MemoryRouter initialEntries={['/pipeline']}>
      <Routes>
        <Route path="/pipeline" element={<DocumentTraceCard documentId={documentId as number} />} />
        <Route path="/cases/:id" element={<p>Case page</p>} />
      </Routes>
    </MemoryRouter>,
    { wrapper: QueryWrapper },
  );
}

// The cache hands an answer on in a task of its own, which no time has to pass for.
const settle = () => vi.advanceTimersByTimeAsync(0);
const answer = (n: number, trace: DocumentTrace) =>
  act(async () => {
    loads[n]!.answer.resolve(trace);
    await settle();
  });
const fail = (n: number, error: Error) =>
  act(async () => {
    loads[n]!.answer.reject(error);
    await settle();
  });
const wait = (ms: number) =>
  act(async () => {
    vi.advanceTimersByTime(ms);
    await settle();
  });
const status = () => screen.getByTestId('trace-status').textContent;
const region = () => screen.getByRole('region', { name: 'Processing trace of document #41' });

describe('DocumentTraceCard', () => {
  it.each([[0], [null], [-3], ['seven']])('draws nothing and asks nothing for the id %j', async (id) => {
    const { container } = card(id);
    await wait(10_000);
    expect(container).toBeEmptyDOMElement();
    expect(loads).toEqual([]);
  });

  it('loads at once, every 3 s while processing, and stops at complete', async () => {
    card();
    expect(status()).toBe('loading…');
    expect(loads).toHaveLength(1);
    await answer(0, PROCESSING);
    expect(status()).toBe('processing');
    expect(region()).toHaveTextContent('Incident Report.pdf');
    expect(region()).toHaveTextContent('Not indexed yet — not queryable');
    expect(region()).toHaveTextContent('Intelligence: Enrichment pending (optional)');
    // The unreadable start time is left out.
    expect(region()).toHaveTextContent(/queued \d\d:05:09 [AP]M/);
    expect(region()).not.toHaveTextContent('started');
    await wait(2_999);
    expect(loads).toHaveLength(1);
    await wait(1);
    expect(loads).toHaveLength(2);
    await answer(1, {
      ...PROCESSING,
      status: 'complete',
      stage: 'complete',
      indexing: { status: 'queryable', chunk_count: 1 },
      intelligence: { status: 'complete' },
    });
    expect(status()).toBe('complete');
    expect(region()).toHaveTextContent('Queryable — chat & search available1 chunk');
    await wait(30_000);
    expect(loads).toHaveLength(2);
  });

  it('stops at failed and tells why, with the retries', async () => {
    card();
    await answer(0, {
      status: 'failed',
      stage: 'grok_triage',
      retry_count: 2,
      review_state: { needs_review: true },
    });
    expect(region()).toHaveTextContent('Processing failed. · 2 retries');
    // A failed document is not also flagged for review.
    expect(region()).not.toHaveTextContent('Needs review');
    const marks = [...region().querySelectorAll('[data-step]')].map((step) => step.getAttribute('data-mark'));
    expect(marks).toEqual(['done', 'done', 'done', 'failed', 'idle', 'idle']);
    await wait(30_000);
    expect(loads).toHaveLength(1);
  });

  it('never starts a load while one is out, so a slow answer cannot land after a newer one', async () => {
    card();
    await wait(10_000);
    expect(loads).toHaveLength(1);
    await answer(0, PROCESSING);
    await wait(3_000);
    expect(loads).toHaveLength(2);
    await answer(1, { ...PROCESSING, status: 'complete', stage: 'complete' });
    expect(status()).toBe('complete');
  });

  it('keeps the last trace above a failed load, polls on, and clears the error on the next answer', async () => {
    card();
    await answer(0, PROCESSING);
    await wait(3_000);
    await fail(1, new ApiError('Trace error: 500', 500));
    expect(status()).toBe('processing');
    expect(region()).toHaveTextContent('Trace error: 500');
    await wait(3_000);
    await fail(2, new Error(''));
    expect(region()).toHaveTextContent('Could not load trace');
    await wait(3_000);
    await answer(3, PROCESSING);
    expect(region()).not.toHaveTextContent('Could not load trace');
  });

  it('gives up after three "not found" answers in a row and keeps the error', async () => {
    card();
    const notFound = () => new ApiError('Document not found', 404);
    await fail(0, notFound());
    await wait(3_000);
    await fail(1, notFound());
    // Another failure breaks the run of "not found".
    await wait(3_000);
    await fail(2, new ApiError('Trace error: 502', 502));
    for (const n of [3, 4, 5]) {
      await wait(3_000);
      await fail(n, notFound());
    }
    expect(region()).toHaveTextContent('Document not found');
    expect(status()).toBe('loading…');
    await wait(30_000);
    expect(loads).toHaveLength(6);
  });

  it('starts again for another document, dropping the answer for the first', async () => {
    const view = card();
    view.rerender(
      <MemoryRouter>
        <DocumentTraceCard documentId={42} />
      </MemoryRouter>,
    );
    expect(loads.map((load) => load.id)).toEqual([41, 42]);
    await answer(0, { ...PROCESSING, filename: 'Old.pdf' });
    await answer(1, { ...PROCESSING, filename: 'New.pdf' });
    expect(screen.getByRole('region', { name: 'Processing trace of document #42' })).toHaveTextContent(
      'New.pdf',
    );
    expect(screen.queryByText('Old.pdf')).toBeNull();
  });

  it('reads a malformed answer as a failed load, and opens the owning case', async () => {
    card();
    await answer(0, null as unknown as DocumentTrace);
    expect(region()).toHaveTextContent('Could not load trace');
    await wait(3_000);
    await answer(1, {
      ...PROCESSING,
      filename: { name: 'x' } as unknown as string,
      status: 7 as unknown as string,
    });
    expect(status()).toBe('unknown');
    expect(region()).toHaveTextContent('Document');
    vi.useRealTimers();
    await userEvent.setup().click(screen.getByRole('button', { name: 'Open in case' }));
    expect(screen.getByText('Case page')).toBeInTheDocument();
  });
});
