import { render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { Link, MemoryRouter, useParams } from 'react-router';
import { resetMeCache } from '../features/auth';
import { App } from './App';

// A case page that fails on one case only, as one with malformed data would.
vi.mock('./pages', async (importOriginal) => ({
  ...(await importOriginal<typeof import('./pages')>()),
  CaseDetailView: function CaseDetailView() {
    const { id } = useParams();
    if (id === '12') throw new Error('Case 12 could not be shown');
    return <h1>Case {id}</h1>;
  },
}));

const json = (body: unknown) => new Response(JSON.stringify(body), { status: 200 });

beforeEach(() => {
  resetMeCache();
  vi.spyOn(console, 'error').mockImplementation(() => {});
  vi.stubGlobal('requestAnimationFrame', () => 0);
  vi.stubGlobal(
    'fetch',
    vi.fn(async (url: string) =>
      json(String(url).endsWith('/api/auth/me') ? { id: 'u', role: 'attorney' } : {}),
    ),
  );
});
afterEach(() => {
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

describe('page error boundary', () => {
  it('shows one case’s failure inside the layout and clears on the next case', async () => {
    render(
      <MemoryRouter initialEntries={['/cases/12']}>
        <App />
        <Link to="/cases/13">next case</Link>
        <Link to="/cases/12">failing case</Link>
      </MemoryRouter>,
    );
    expect(await screen.findByText('Case 12 could not be shown')).toBeInTheDocument();
    expect(screen.getByRole('banner')).toBeInTheDocument();
    // Only the parameter changes: the same route element, and so the same boundary, stays mounted.
    await userEvent.click(screen.getByRole('link', { name: 'next case' }));
    expect(await screen.findByRole('heading', { name: 'Case 13' })).toBeInTheDocument();
    await userEvent.click(screen.getByRole('link', { name: 'failing case' }));
    expect(await screen.findByText('Case 12 could not be shown')).toBeInTheDocument();
  });
});
