import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { act, render, screen, waitFor } from '@testing-library/react';
import { useEffect } from 'react';
import userEvent from '@testing-library/user-event';
import { MemoryRouter, useLocation, useNavigate, type NavigateFunction } from 'react-router';
import { resetMeCache } from '../features/auth';
import { clearSession, saveSession } from '../lib/session';
import { applyTheme } from '../theme';
import { App } from './App';

// The reads of the preference object the app made, to wait on their end.
const prefsReads = vi.hoisted(() => [] as Promise<unknown>[]);
vi.mock('../theme', async (importOriginal) => {
  const actual = await importOriginal<typeof import('../theme')>();
  return {
    ...actual,
    getPrefs: () => {
      const read = actual.getPrefs();
      prefsReads.push(read);
      return read;
    },
  };
});

// The route table is under test here, not the cases and reports pages and the data they read.
vi.mock('./pages', async (importOriginal) => ({
  ...(await importOriginal<typeof import('./pages')>()),
  CasesView: () => <h1>Cases</h1>,
  ReportsView: () => <h1>Reports</h1>,
}));

const root = document.documentElement;
const json = (status: number, body: unknown) => new Response(JSON.stringify(body), { status });

let fetchMock: ReturnType<typeof vi.fn>;
/** Answers the current-user and preference reads; a role of null makes the current-user read fail. */
function backend({
  role = 'attorney' as string | null,
  prefs = (): Promise<Response> => Promise.resolve(json(200, {})),
  me = undefined as (() => Promise<Response>) | undefined,
} = {}) {
  fetchMock = vi.fn((url: string) => {
    if (String(url).endsWith('/api/me/prefs')) return prefs();
    if (String(url).endsWith('/api/auth/me'))
      return me
        ? me()
        : Promise.resolve(role === null ? json(500, {}) : json(200, { id: 'u', email: 'u@x.law', role }));
    return Promise.resolve(json(404, {}));
  });
  vi.stubGlobal('fetch', fetchMock);
}

let location: ReturnType<typeof useLocation>;
let navigate: NavigateFunction;
function Spy() {
  const seen = useLocation();
  const go = useNavigate();
  useEffect(() => {
    location = seen;
    navigate = go;
  });
  return null;
}

function mount(path: string, entries: string[] = []) {
  // Pages read server data through the shared cache, as under the real root.
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  render(
    <QueryClientProvider client={client}>
      <MemoryRouter initialEntries={[...entries, path]} initialIndex={entries.length}>
        <App />
        <Spy />
      </MemoryRouter>
    </QueryClientProvider>,
  );
}

const settledAnyway = () => undefined;

beforeEach(() => {
  prefsReads.length = 0;
  resetMeCache();
  vi.stubGlobal('requestAnimationFrame', () => 0);
});
afterEach(() => {
  vi.unstubAllGlobals();
  clearSession();
});

describe('server theme', () => {
  it('switches to the theme stored on the server', async () => {
    applyTheme('dark');
    backend({ prefs: async () => json(200, { theme: 'scotus' }) });
    mount('/');
    await waitFor(() => expect(root.dataset.theme).toBe('scotus'));
    expect(localStorage.getItem('kestrin.theme')).toBe('scotus');
  });

  it.each([
    ['a failed read', async () => json(500, {})],
    ['a network failure', async () => Promise.reject(new TypeError('Failed to fetch'))],
    ['no theme in the object', async () => json(200, { case_modules: {} })],
  ])('keeps the local theme after %s', async (_what, prefs) => {
    applyTheme('dark');
    backend({ prefs });
    mount('/');
    await waitFor(() => expect(prefsReads).toHaveLength(1));
    // The app took the answer before this wait ends: it asked first.
    await act(() => prefsReads[0]!.then(settledAnyway, settledAnyway));
    expect(root.dataset.theme).toBe('dark');
  });
});

describe('route table', () => {
  it.each([
    ['admin', '/', '/cases', 'Cases'],
    ['attorney', '/', '/cases', 'Cases'],
    ['viewer', '/', '/cases', 'Cases'],
    ['cfo', '/', '/reports', 'Reports'],
    ['viewer', '/pipeline', '/cases', 'Cases'],
    ['cfo', '/cases/7', '/reports', 'Reports'],
    ['cfo', '/admin', '/reports', 'Reports'],
    ['attorney', '/admin', '/cases', 'Cases'],
    ['admin', '/admin', '/admin', 'System Operations & Governance'],
    // A conversation that cannot be read returns the page to /chat, replacing the address.
    ['attorney', '/chat/6f1c2f0e-8a57-4a1b-9d6e-2b3c4d5e6f70', '/chat', 'Kestrin'],
    ['cfo', '/settings', '/settings', 'Settings'],
    ['viewer', '/settings', '/settings', 'Settings'],
    ['attorney', '/cases/12', '/cases/12', 'Case not found'],
  ])('takes a %s opening %s to %s', async (role, path, end, title) => {
    backend({ role });
    mount(path, ['/before']);
    expect(await screen.findByRole('heading', { name: title })).toBeInTheDocument();
    await waitFor(() => expect(location.pathname).toBe(end));
    // A refused address is replaced, so Back does not return to it.
    act(() => void navigate(-1));
    await waitFor(() => expect(location.pathname).toBe('/before'));
  });

  it('tells an unknown role that no surface is available, on every path', async () => {
    for (const path of ['/', '/cases', '/settings', '/reports', '/admin']) {
      resetMeCache();
      backend({ role: 'paralegal' });
      const view = render(
        <MemoryRouter initialEntries={[path]}>
          <App />
          <Spy />
        </MemoryRouter>,
      );
      expect(await screen.findByRole('alert')).toHaveTextContent(
        'No authorized application surface is available for this account.',
      );
      await waitFor(() => expect(location.pathname).toBe(path === '/admin' ? '/cases' : path));
      view.unmount();
    }
  });

  it('shows a failed current-user read as a failure on every path, never as a missing surface', async () => {
    for (const path of ['/', '/cases', '/settings', '/reports', '/admin']) {
      resetMeCache();
      backend({ role: null });
      const view = render(
        <MemoryRouter initialEntries={[path]}>
          <App />
          <Spy />
        </MemoryRouter>,
      );
      expect(await screen.findByRole('alert')).toHaveTextContent('Your account could not be loaded.');
      expect(screen.queryByText(/No authorized application surface/)).toBeNull();
      expect(location.pathname).toBe(path);
      view.unmount();
    }
  });

  it('lands where the role belongs once a retry of a failed read succeeds, and shows no name before', async () => {
    let answer: (() => Promise<Response>) | null = () => Promise.reject(new TypeError('Failed to fetch'));
    let hold!: (response: Response) => void;
    backend({ me: () => answer?.() ?? new Promise((resolve) => (hold = resolve)) });
    saveSession({ access_token: 'h.e30.s' });
    mount('/cases');
    expect(await screen.findByRole('alert')).toHaveTextContent(
      'Could not reach the server. Check your connection and try again.',
    );
    answer = null;
    await userEvent.setup().click(screen.getByRole('button', { name: 'Retry' }));
    expect(screen.getByRole('status', { name: 'Loading your account' })).toBeInTheDocument();
    expect(screen.queryByText('Your account')).toBeNull();
    await act(async () => hold(json(200, { id: 'u', email: 'u@x.law', role: 'attorney' })));
    expect(await screen.findByRole('heading', { name: 'Cases' })).toBeInTheDocument();
    await waitFor(() => expect(location.pathname).toBe('/cases'));
  });

  it('sends a signed-in attorney from /login straight to /cases, without drawing the layout first', async () => {
    let answer!: (response: Response) => void;
    backend({ me: () => new Promise((resolve) => (answer = resolve)) });
    mount('/login');
    expect(screen.getByRole('status')).toHaveTextContent('Loading access…');
    expect(screen.queryByRole('banner')).toBeNull();
    await act(async () => answer(json(200, { id: 'u', email: 'u@x.law', role: 'attorney' })));
    expect(await screen.findByRole('heading', { name: 'Cases' })).toBeInTheDocument();
    await waitFor(() => expect(location.pathname).toBe('/cases'));
  });

  it('shows an empty page area on /admin while the current user loads', () => {
    backend({ me: () => new Promise(() => {}) });
    mount('/admin');
    expect(screen.getByRole('banner')).toBeInTheDocument();
    expect(screen.queryByText('Loading access…')).toBeNull();
    expect(screen.getByRole('main')).toBeEmptyDOMElement();
  });

  it.each(['admin', 'cfo', 'paralegal'])(
    'shows the not-found page inside the layout to a %s',
    async (role) => {
      backend({ role });
      mount('/no/such/page');
      expect(await screen.findByRole('heading', { name: '404 — Page not found' })).toBeInTheDocument();
      expect(screen.getByText('/no/such/page')).toBeInTheDocument();
      expect(screen.getByRole('banner')).toBeInTheDocument();
      expect(screen.getByRole('link', { name: 'Back to cases' })).toHaveAttribute('href', '/cases');
    },
  );

  it('asks for the current user once while moving between pages', async () => {
    backend({ role: 'admin' });
    mount('/');
    await screen.findByRole('heading', { name: 'Cases' });
    await userEvent.click(screen.getAllByRole('link', { name: 'Pipeline' })[0]!);
    expect(await screen.findByRole('heading', { name: 'Case intelligence pipeline' })).toBeInTheDocument();
    const meCalls = fetchMock.mock.calls.filter(([url]) => String(url).endsWith('/api/auth/me'));
    expect(meCalls).toHaveLength(1);
  });
});
