import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { act, render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { MemoryRouter, Route, Routes } from 'react-router';
import { resetMeCache } from '../../auth';
import { stubResizeObserver } from '../../../test/resizeObserver';
import CaseDetailView from './CaseDetailView';

vi.mock('../../../lib/telemetry', async (importOriginal) => ({
  ...(await importOriginal<typeof import('../../../lib/telemetry')>()),
  perfNow: () => 0,
  perfMark: vi.fn(() => null),
}));

type Answer = { status: number; body?: unknown };

function stubBackend(caseAnswer: Answer) {
  vi.stubGlobal(
    'fetch',
    vi.fn(async (input: RequestInfo | URL) => {
      const path = new URL(String(input)).pathname;
      const reply = (status: number, body: unknown) =>
        new Response(body === undefined ? '' : JSON.stringify(body), { status });
      if (path === '/api/auth/me')
        return reply(200, { id: 'u-1', email: 'a@b.c', role: 'attorney', color: null });
      if (path === '/api/cases/12') return reply(caseAnswer.status, caseAnswer.body);
      if (path === '/api/cases')
        return reply(200, { cases: [{ id: 12, case_caption: 'Rosario v. Atlantic Steel' }] });
      return reply(404, { detail: 'Not here' });
    }),
  );
}

let client: QueryClient;
function show() {
  client = new QueryClient({ defaultOptions: { queries: { retryDelay: 0 } } });
  return render(
    <QueryClientProvider client={client}>
      <MemoryRouter initialEntries={['/cases/12']}>
        <Routes>
          <Route path="/cases/:id" element={<CaseDetailView />} />
        </Routes>
      </MemoryRouter>
    </QueryClientProvider>,
  );
}

beforeEach(() => {
  resetMeCache();
  vi.stubGlobal('matchMedia', (query: string) => ({
    matches: query === '(min-width: 1280px)',
    addEventListener: () => {},
    removeEventListener: () => {},
  }));
  stubResizeObserver();
});
afterEach(() => vi.unstubAllGlobals());

describe('the case page’s states', () => {
  it.each<[string, Answer, string[], boolean]>([
    ['a 404', { status: 404, body: { detail: 'Case not found' } }, ['Case not found'], false],
    ['an empty answer', { status: 200, body: {} }, ['Case not found'], false],
    ['a null answer', { status: 200, body: null }, ['Case not found'], false],
    [
      'a 403',
      { status: 403, body: { detail: 'Forbidden' } },
      [
        'Not available on your access',
        'Ask a case administrator if you believe this workspace should be available.',
      ],
      false,
    ],
    [
      'a 500',
      { status: 500, body: { detail: 'Down' } },
      ['This case failed to load', 'Case API error: 500'],
      true,
    ],
  ])('%s', async (_, answer, texts, retry) => {
    stubBackend(answer);
    show();
    for (const text of texts) expect(await screen.findByText(text)).toBeInTheDocument();
    expect(screen.queryAllByRole('button', { name: 'Retry' })).toHaveLength(retry ? 1 : 0);
    expect(screen.getByRole('link', { name: 'Back to cases' })).toHaveAttribute('href', '/cases');
  });

  it('shows the case with its number and the rail marking it', async () => {
    stubBackend({
      status: 200,
      body: { id: 12, case_caption: 'EDWIN ROSARIO V. ATLANTIC STEEL ERECTORS LLC' },
    });
    show();
    const heading = await screen.findByRole('heading', { level: 1 });
    expect(heading).toHaveTextContent('Edwin Rosario v. Atlantic Steel Erectors LLC');
    expect(within(heading.closest('header')!).getByText('KES-12')).toBeInTheDocument();
    expect(await screen.findByRole('link', { current: 'page' })).toHaveAttribute('href', '/cases/12');
    expect(screen.getByRole('tab', { name: 'Overview' })).toHaveAttribute('aria-selected', 'true');
  });

  describe('a later read that fails', () => {
    const CASE = { status: 200, body: { id: 12, case_caption: 'Rosario v. Atlantic Steel' } };
    const refetch = () => act(() => client.refetchQueries({ queryKey: ['case', '12'] }));

    it.each<[string, Answer | 'no answer', string]>([
      ['with a server error', { status: 500, body: {} }, 'Case API error: 500'],
      ['with no answer', 'no answer', 'Could not reach the server. Check your connection and try again.'],
      [
        'with an answer that cannot be read',
        { status: 200, body: '<html>' },
        "The server's answer could not be read",
      ],
    ])('%s keeps the case, its tabs and a notice with a retry beside them', async (_what, later, message) => {
      stubBackend(CASE);
      show();
      await screen.findByRole('heading', { level: 1, name: 'Rosario v. Atlantic Steel' });
      const fetchMock = vi.mocked(fetch);
      const answerCase = fetchMock.getMockImplementation()!;
      fetchMock.mockImplementation(async (input, init) => {
        if (new URL(String(input)).pathname !== '/api/cases/12') return answerCase(input, init);
        if (later === 'no answer') throw new TypeError('Failed to fetch');
        const body = typeof later.body === 'string' ? later.body : JSON.stringify(later.body);
        return new Response(body, { status: later.status });
      });
      await refetch();
      const notice = (await screen.findByText(/Showing the case as last loaded/)).closest<HTMLElement>(
        '[role="alert"]',
      )!;
      expect(notice).toHaveTextContent(
        `Showing the case as last loaded. It could not be refreshed: ${message}`,
      );
      expect(screen.getByRole('heading', { level: 1 })).toHaveTextContent('Rosario v. Atlantic Steel');
      expect(screen.getByRole('tab', { name: 'Overview' })).toBeInTheDocument();
      expect(screen.queryByText('This case failed to load')).toBeNull();

      fetchMock.mockImplementation(answerCase);
      await userEvent.click(within(notice).getByRole('button', { name: 'Retry' }));
      await expect.poll(() => screen.queryByText(/Showing the case as last loaded/)).toBeNull();
    });

    it('shows the case is out of reach once the backend says so', async () => {
      stubBackend(CASE);
      show();
      await screen.findByRole('heading', { level: 1, name: 'Rosario v. Atlantic Steel' });
      stubBackend({ status: 403, body: {} });
      await refetch();
      expect(await screen.findByText('Not available on your access')).toBeInTheDocument();
      expect(screen.queryByRole('tab', { name: 'Overview' })).toBeNull();
    });
  });
});
