import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { act, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { MemoryRouter, Route, Routes, useLocation } from 'react-router';
import { resetMeCache } from '../../auth';
import { useLayoutStore } from '../../../lib/layoutStore';
import { useChatStore } from '../../chat/store';
import { caseKeys } from '../api';
import type { CaseSummary } from '../model';
import type { ChatStreamCallbacks } from '../../chat/api';
import { stubResizeObserver } from '../../../test/resizeObserver';
import { ChatSidebar } from '../../chat/components/panel/ChatSidebar';
import CasesView from './CasesView';

vi.mock('../../../lib/telemetry', async (importOriginal) => ({
  ...(await importOriginal<typeof import('../../../lib/telemetry')>()),
  perfNow: () => 0,
  perfMark: () => null,
}));

const streams = vi.hoisted(() => [] as { callbacks: ChatStreamCallbacks; aborted: boolean }[]);
vi.mock('../../chat/api', async (importOriginal) => ({
  ...(await importOriginal<typeof import('../../chat/api')>()),
  streamChat: (_request: unknown, callbacks: ChatStreamCallbacks) => {
    const call = { callbacks, aborted: false };
    streams.push(call);
    return { abort: () => (call.aborted = true) };
  },
}));
vi.mock('../../chat/components/silos/SiloPicker', () => ({ SiloPicker: () => null }));
vi.mock('../../chat/components/answer/ChatMessageList', () => import('../../../test/chatThreadStub'));

const CASES: CaseSummary[] = [
  { id: 2, case_caption: 'Bravo v. Two', accident_date: '2019-04-02', doc_count: 3, is_priority: false },
  { id: 1, case_caption: 'Alpha v. One', accident_date: '2021-01-01', is_priority: true },
  { id: 3, case_caption: 'Charlie v. Three', accident_date: '2021-06-06', is_priority: false },
  { id: 4, case_caption: 'Delta v. Four', accident_date: '2019-13-45', is_priority: false },
];

interface Backend {
  role: string;
  cases: unknown;
  casesStatus: number;
  unread: () => Response;
  patch: () => Response;
  calls: { method: string; path: string; body?: unknown }[];
}

const json = (status: number, body: unknown) =>
  new Response(JSON.stringify(body), { status, headers: { 'Content-Type': 'application/json' } });

let backend: Backend;

function stubBackend(overrides: Partial<Backend> = {}) {
  backend = {
    role: 'attorney',
    cases: { cases: CASES },
    casesStatus: 200,
    unread: () => json(200, { counts: { '1': 2 } }),
    patch: () => json(200, {}),
    calls: [],
    ...overrides,
  };
  vi.stubGlobal(
    'fetch',
    vi.fn(async (input: RequestInfo | URL, init: RequestInit = {}) => {
      const url = new URL(String(input));
      const method = init.method ?? 'GET';
      backend.calls.push({ method, path: url.pathname, body: init.body && JSON.parse(String(init.body)) });
      if (url.pathname === '/api/auth/me') return json(200, { id: 'u', email: 'u@x', role: backend.role });
      if (url.pathname === '/api/cases') return json(backend.casesStatus, backend.cases);
      if (url.pathname === '/api/messages/unread') return backend.unread();
      if (method === 'PATCH') return backend.patch();
      if (/^\/api\/cases\/\d+$/.test(url.pathname)) return json(200, { id: 1 });
      return json(404, { detail: 'Not found' });
    }),
  );
}

function stubWidth(narrow: boolean) {
  vi.stubGlobal(
    'matchMedia',
    vi.fn((query: string) => ({
      matches: query === '(max-width: 767px)' ? narrow : false,
      media: query,
      addEventListener: () => {},
      removeEventListener: () => {},
      addListener: () => {},
      removeListener: () => {},
    })),
  );
}

function Address() {
  const location = useLocation();
  return <p data-testid="address">{location.pathname + location.search}</p>;
}

function renderPage() {
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  render(
    <QueryClientProvider client={client}>
      <MemoryRouter initialEntries={['/cases']}>
        <Routes>
          <Route path="/cases" element={<CasesView Assistant={ChatSidebar} />} />
          <Route path="/cases/:id" element={<Address />} />
        </Routes>
      </MemoryRouter>
    </QueryClientProvider>,
  );
  return client;
}

/** The group rows' toggles, as their text reads: label and count. */
const groupNames = () =>
  screen
    .getAllByRole('button')
    .filter((button) => button.hasAttribute('aria-expanded') && !button.hasAttribute('aria-label'))
    .map((button) => button.textContent);

/** Lets the answers already given (the current user's included) reach the page. */
const settle = () => act(() => new Promise((done) => setTimeout(done, 0)));

beforeEach(() => {
  streams.length = 0;
  useChatStore.setState(useChatStore.getInitialState(), true);
  resetMeCache();
  useLayoutStore.setState(useLayoutStore.getInitialState());
  stubWidth(false);
  stubResizeObserver();
  stubBackend();
});
afterEach(() => vi.unstubAllGlobals());

describe('page states', () => {
  it('shows the loader, then the list’s failure in place of the page', async () => {
    stubBackend({ casesStatus: 500, cases: { detail: 'boom' } });
    renderPage();
    expect(screen.getByText('Loading cases…')).toBeInTheDocument();
    expect(await screen.findByText('Error: Cases API error: 500')).toBeInTheDocument();
    expect(screen.queryByRole('heading', { name: 'Cases' })).toBeNull();
  });

  it('keeps a list it has shown when a later read fails, with the failure and a retry above it', async () => {
    const client = renderPage();
    await screen.findByRole('heading', { name: 'Cases' });
    backend.casesStatus = 502;
    backend.cases = '<html>Bad gateway</html>';
    await act(() => client.refetchQueries({ queryKey: caseKeys.lists() }));
    const notice = await screen.findByRole('alert');
    expect(notice).toHaveTextContent(
      'Showing the cases as last loaded. They could not be refreshed: Cases API error: 502',
    );
    expect(screen.getByRole('button', { name: /^2019/ })).toBeInTheDocument();
    backend.casesStatus = 200;
    backend.cases = { cases: CASES };
    await userEvent.click(within(notice).getByRole('button', { name: 'Retry' }));
    await waitFor(() => expect(screen.queryByRole('alert')).toBeNull());
  });

  it.each([
    ['attorney', 'No cases assigned yet'],
    ['viewer', 'No cases found'],
    ['admin', 'No cases found'],
  ])('tells an %s with no cases %j', async (role, text) => {
    stubBackend({ role, cases: [] });
    renderPage();
    expect(await screen.findByText(text)).toBeInTheDocument();
  });

  it.each([
    [CASES, '4'],
    [Array.from({ length: 500 }, (_, i) => ({ id: i + 1, case_caption: `Case ${i + 1}` })), '500+'],
  ])('counts the whole list in the header, and says when it was cut at the limit', async (cases, label) => {
    stubBackend({ cases });
    renderPage();
    const heading = await screen.findByRole('heading', { name: 'Cases' });
    expect(heading.nextElementSibling).toHaveTextContent(`${label} cases`);
  });
});

describe('the grid', () => {
  it('shows hot cases first and open, then the years in order, then undated cases, all closed', async () => {
    renderPage();
    await screen.findByRole('heading', { name: 'Cases' });
    expect(groupNames()).toEqual(['Hot Cases(1)', '2019(1)', '2021(1)', 'Date of loss not extracted(1)']);
    expect(screen.getByText('Alpha v. One')).toBeInTheDocument();
    expect(screen.queryByText('Bravo v. Two')).toBeNull();
    await userEvent.click(screen.getByRole('button', { name: /^2019/ }));
    expect(screen.getByText('Bravo v. Two')).toBeInTheDocument();
    expect(screen.getByRole('button', { name: /^2019/ })).toHaveAttribute('aria-expanded', 'true');
  });

  it('filters rows on every keystroke and counts each group’s matches', async () => {
    renderPage();
    await screen.findByRole('heading', { name: 'Cases' });
    await userEvent.type(screen.getByRole('searchbox', { name: 'Search cases' }), 'charlie');
    expect(groupNames()).toEqual(['2021(1)']);
    await userEvent.clear(screen.getByRole('searchbox', { name: 'Search cases' }));
    await userEvent.type(screen.getByRole('searchbox', { name: 'Search cases' }), 'nobody');
    expect(screen.getByText('No cases found')).toBeInTheDocument();
  });

  it('moves a case row that closing a group above it lifts, and no row that stays', async () => {
    const moved: string[] = [];
    Element.prototype.animate = function (this: Element, keyframes) {
      moved.push(
        `${this.getAttribute('role')} ${this.textContent?.slice(0, 12)} ${(keyframes as Keyframe[])[0]!.transform}`,
      );
      return { cancel() {}, effect: null } as unknown as Animation;
    };
    try {
      renderPage();
      await screen.findByText('Alpha v. One');
      await userEvent.click(screen.getByRole('button', { name: '2019(1)' }));
      await screen.findByText('Bravo v. Two');
      // Opening a group lower down moves only group rows.
      expect(moved).toEqual([]);
      await userEvent.click(screen.getByRole('button', { name: 'Hot Cases(1)' }));
      expect(moved).toEqual(['row Bravo v. Two translateY(56px)']);
    } finally {
      delete (Element.prototype as Partial<Element>).animate;
    }
  });

  it.each([
    ['attorney', 1],
    ['admin', 1],
    ['viewer', 0],
    ['cfo', 0],
  ])('shows the %s role %i hot-toggle column', async (role, columns) => {
    stubBackend({ role });
    renderPage();
    await screen.findByText('Alpha v. One');
    await settle();
    expect(screen.queryAllByRole('button', { name: /hot cases$/ })).toHaveLength(columns);
    expect(screen.queryAllByText('Hot case')).toHaveLength(columns);
  });

  it('makes a clicked row the active case and prefetches it; a double click opens it', async () => {
    renderPage();
    await userEvent.click(await screen.findByText('Alpha v. One'));
    expect(useLayoutStore.getState().activeCaseId).toBe(1);
    await waitFor(() => expect(backend.calls.map((c) => c.path)).toContain('/api/cases/1'));
    await userEvent.dblClick(screen.getByText('Alpha v. One'));
    expect(await screen.findByTestId('address')).toHaveTextContent('/cases/1');
  });

  it('reaches its rows from the keyboard: Space makes one the active case, Enter opens it', async () => {
    const user = userEvent.setup();
    renderPage();
    const rowOf = (caption: string) => screen.getByText(caption).closest<HTMLElement>('[role="row"]')!;
    await screen.findByText('Alpha v. One');
    await user.click(screen.getByRole('button', { name: /^2021/ }));
    // The rows are one tab stop, the first on the page; the arrows go on through group headers.
    expect(rowOf('Alpha v. One')).toHaveAttribute('tabindex', '0');
    expect(rowOf('Charlie v. Three')).toHaveAttribute('tabindex', '-1');
    rowOf('Alpha v. One').focus();
    await user.keyboard('{ArrowDown}');
    expect(screen.getByRole('button', { name: /^2019/ })).toHaveFocus();
    await user.keyboard('{ArrowDown}{ArrowDown}');
    expect(rowOf('Charlie v. Three')).toHaveFocus();
    expect(rowOf('Charlie v. Three')).toHaveAttribute('tabindex', '0');
    expect(rowOf('Alpha v. One')).toHaveAttribute('tabindex', '-1');
    await user.keyboard(' ');
    expect(useLayoutStore.getState().activeCaseId).toBe(3);
    await user.keyboard('{Enter}');
    expect(await screen.findByTestId('address')).toHaveTextContent('/cases/3');
  });

  it('leaves the keys of a row’s own controls to them', async () => {
    const user = userEvent.setup();
    renderPage();
    const box = await screen.findByRole('checkbox', { name: 'Select Alpha v. One' });
    box.focus();
    await user.keyboard(' ');
    expect(box).toBeChecked();
    expect(useLayoutStore.getState().activeCaseId).toBeNull();
    await user.keyboard('{ArrowDown}');
    expect(box).toHaveFocus();
  });

  it('opens a case from “Open →” without making it the active case', async () => {
    renderPage();
    await userEvent.click(await screen.findByRole('link', { name: 'Open Alpha v. One' }));
    expect(await screen.findByTestId('address')).toHaveTextContent('/cases/1');
    expect(useLayoutStore.getState().activeCaseId).toBeNull();
  });

  it.each([['ctrlKey'], ['metaKey'], ['shiftKey']])(
    'leaves a “Open →” click with %s to the browser, as any link',
    async (modifier) => {
      renderPage();
      const link = await screen.findByRole('link', { name: 'Open Alpha v. One' });
      expect(link).toHaveAttribute('href', '/cases/1');
      // fireEvent returns false when a handler prevented the browser's own action.
      expect(fireEvent.click(link, { [modifier]: true })).toBe(true);
      expect(screen.getByRole('heading', { name: 'Cases' })).toBeInTheDocument();
      expect(useLayoutStore.getState().activeCaseId).toBeNull();
    },
  );

  it('selects every case from the header box', async () => {
    renderPage();
    await screen.findByText('Alpha v. One');
    await userEvent.click(screen.getByRole('checkbox', { name: 'Select all cases' }));
    await userEvent.click(screen.getByRole('button', { name: /^2021/ }));
    expect(screen.getByRole('checkbox', { name: 'Select Charlie v. Three' })).toBeChecked();
    expect(screen.getByText('Charlie v. Three').closest('[role="row"]')).toHaveAttribute(
      'aria-selected',
      'true',
    );
  });
});

describe('raising and relegating', () => {
  it('sends the opposite of the hot rule, leaves the active case alone and refetches the list', async () => {
    renderPage();
    await userEvent.click(
      await screen.findByRole('button', { name: 'Relegate Alpha v. One from hot cases' }),
    );
    await waitFor(() =>
      expect(backend.calls).toContainEqual({
        method: 'PATCH',
        path: '/api/cases/1',
        body: { is_priority: false },
      }),
    );
    expect(useLayoutStore.getState().activeCaseId).toBeNull();
    await waitFor(() => expect(backend.calls.filter((c) => c.path === '/api/cases')).toHaveLength(2));
  });

  it('sends one request for a case while its change is out, however often the flame is pressed', async () => {
    let answer!: () => void;
    const answered = new Promise<void>((done) => (answer = done));
    const fetchMock = vi.mocked(fetch);
    const answerAll = fetchMock.getMockImplementation()!;
    // The backend is slow to answer the change.
    fetchMock.mockImplementation(async (input, init) => {
      const response = answerAll(input, init);
      if (init?.method === 'PATCH') await answered;
      return response;
    });
    renderPage();
    const flame = await screen.findByRole('button', { name: 'Relegate Alpha v. One from hot cases' });
    await userEvent.click(flame);
    await userEvent.click(flame);
    await userEvent.dblClick(flame);
    expect(flame).toHaveAttribute('aria-busy', 'true');
    const patches = () => backend.calls.filter((c) => c.method === 'PATCH');
    expect(patches()).toHaveLength(1);
    answer();
    await waitFor(() => expect(flame).toHaveAttribute('aria-busy', 'false'));
    expect(patches()).toHaveLength(1);
  });

  it('shows a failure above the list until the next toggle, and leaves the list as it was', async () => {
    stubBackend({ patch: () => json(403, { detail: 'Your role does not allow changes' }) });
    renderPage();
    await userEvent.click(await screen.findByRole('button', { name: /^2019/ }));
    await userEvent.click(screen.getByRole('button', { name: 'Raise Bravo v. Two to hot cases' }));
    expect(await screen.findByRole('alert')).toHaveTextContent(
      'Could not raise Bravo v. Two: Your role does not allow changes',
    );
    expect(backend.calls.filter((c) => c.path === '/api/cases')).toHaveLength(1);
    backend.patch = () => json(200, {});
    await userEvent.click(screen.getByRole('button', { name: 'Raise Bravo v. Two to hot cases' }));
    await waitFor(() => expect(screen.queryByRole('alert')).toBeNull());
  });
});

describe('unread badges', () => {
  it('go away when the next counts answer leaves the case out', async () => {
    const client = renderPage();
    expect(await screen.findByTitle('2 unread messages')).toBeInTheDocument();
    backend.unread = () => json(200, { counts: {} });
    await act(() => client.invalidateQueries({ queryKey: caseKeys.unread() }));
    await waitFor(() => expect(screen.queryByTitle('2 unread messages')).toBeNull());
  });

  it('stay away while the counts cannot be read, and the request is not retried', async () => {
    stubBackend({ unread: () => json(500, { detail: 'down' }) });
    renderPage();
    await screen.findByText('Alpha v. One');
    await waitFor(() =>
      expect(backend.calls.filter((c) => c.path === '/api/messages/unread')).toHaveLength(1),
    );
    expect(screen.queryByTitle(/unread message/)).toBeNull();
  });
});

describe('the card list below 768 px', () => {
  it('lists every case in its group, in group order, filtered by the search text', async () => {
    stubWidth(true);
    renderPage();
    await screen.findByText('Alpha v. One');
    expect(screen.getAllByRole('heading', { level: 2 }).map((h) => h.textContent)).toEqual([
      'Hot Cases(1)',
      '2019(1)',
      '2021(1)',
      'Date of loss not extracted(1)',
    ]);
    expect(screen.queryByRole('table')).toBeNull();
    await userEvent.type(screen.getByRole('searchbox', { name: 'Search cases' }), 'two');
    expect(screen.getAllByRole('heading', { level: 2 }).map((h) => h.textContent)).toEqual(['2019(1)']);
  });

  it('opens a card, or its chat, as the active case', async () => {
    stubWidth(true);
    renderPage();
    await userEvent.click(await screen.findByRole('button', { name: 'Chat about Bravo v. Two' }));
    expect(await screen.findByTestId('address')).toHaveTextContent('/cases/2?chat=1');
    expect(useLayoutStore.getState().activeCaseId).toBe(2);
  });

  it('gives a viewer neither flames nor chat buttons', async () => {
    stubWidth(true);
    stubBackend({ role: 'viewer' });
    renderPage();
    await screen.findByText('Alpha v. One');
    await settle();
    expect(screen.queryByRole('button', { name: /^Chat about/ })).toBeNull();
    expect(screen.queryByRole('button', { name: /hot cases$/ })).toBeNull();
  });
});

describe('the chat panel', () => {
  // jsdom keeps `inert` as a plain property, so each ancestor's is read.
  const isInert = (element: HTMLElement) => {
    for (let node: HTMLElement | null = element; node; node = node.parentElement) if (node.inert) return true;
    return false;
  };

  it('below 768 px is a dialog over an inert page that hands focus back to the toggle', async () => {
    stubWidth(true);
    renderPage();
    const toggle = await screen.findByRole('button', { name: 'Chat' });
    await userEvent.click(toggle);
    const dialog = await screen.findByRole('dialog', { name: 'Ask Velbrook' });
    expect(dialog).toContainElement(document.activeElement as HTMLElement);
    expect(isInert(toggle)).toBe(true);
    expect(isInert(dialog)).toBe(false);

    // Escape in the composer stops a streaming answer and leaves the panel open; the next one closes it.
    const input = await screen.findByRole('textbox', { name: 'Question for Ask Velbrook' });
    await userEvent.click(input);
    await userEvent.paste('Who is the owner?');
    await userEvent.keyboard('{Enter}');
    expect(streams).toHaveLength(1);
    await userEvent.keyboard('{Escape}');
    expect(streams[0]!.aborted).toBe(true);
    expect(screen.getByRole('dialog', { name: 'Ask Velbrook' })).toBe(dialog);
    await userEvent.keyboard('{Escape}');
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(toggle).toHaveFocus();
    expect(isInert(toggle)).toBe(false);

    await userEvent.click(toggle);
    await userEvent.click(await screen.findByRole('button', { name: 'Close chat' }));
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(toggle).toHaveFocus();
  });

  it('docked beside the grid leaves the page and focus alone', async () => {
    renderPage();
    const toggle = await screen.findByRole('button', { name: 'Chat' });
    await userEvent.click(toggle);
    await screen.findByRole('textbox', { name: 'Question for Ask Velbrook' });
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(toggle).toHaveFocus();
    expect(isInert(toggle)).toBe(false);
  });
});
