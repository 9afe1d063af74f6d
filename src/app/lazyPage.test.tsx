import { render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { Suspense, type ReactNode } from 'react';
import { Link, MemoryRouter, useLocation } from 'react-router';
import { ErrorBoundary } from '../components/ErrorBoundary';
import { lazyPage } from './lazyPage';

beforeEach(() => {
  vi.spyOn(console, 'error').mockImplementation(() => {});
});
afterEach(() => vi.restoreAllMocks());

function Boundary({ children }: { children: ReactNode }) {
  return <ErrorBoundary resetKey={useLocation().key}>{children}</ErrorBoundary>;
}

describe('lazyPage', () => {
  it('keeps a failed load on its address and tries again on the next one, then stays loaded', async () => {
    const load = vi
      .fn()
      .mockRejectedValueOnce(new Error('Failed to fetch dynamically imported module'))
      .mockResolvedValue({ default: () => <p>the page</p> });
    const Page = lazyPage(load);
    render(
      <MemoryRouter initialEntries={['/cases/12']}>
        <Link to="/cases/13">next case</Link>
        <Link to="/cases/14">case after</Link>
        <Suspense fallback={<p>loading</p>}>
          <Boundary>
            <Page />
          </Boundary>
        </Suspense>
      </MemoryRouter>,
    );
    expect(await screen.findByText('Failed to fetch dynamically imported module')).toBeInTheDocument();
    expect(load).toHaveBeenCalledTimes(1);
    await userEvent.click(screen.getByRole('link', { name: 'next case' }));
    expect(await screen.findByText('the page')).toBeInTheDocument();
    await userEvent.click(screen.getByRole('link', { name: 'case after' }));
    expect(screen.getByText('the page')).toBeInTheDocument();
    expect(load).toHaveBeenCalledTimes(2);
  });
});
