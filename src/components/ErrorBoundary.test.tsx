import { render, screen } from '@testing-library/react';
import { ErrorBoundary } from './ErrorBoundary';

function Page({ fail }: { fail: Error | null }) {
  if (fail) throw fail;
  return <p>page content</p>;
}

let consoleError: ReturnType<typeof vi.spyOn>;
beforeEach(() => {
  consoleError = vi.spyOn(console, 'error').mockImplementation(() => {});
});
afterEach(() => consoleError.mockRestore());

describe('ErrorBoundary', () => {
  it.each([
    ['the error’s message', new Error('Case payload is malformed'), 'Case payload is malformed'],
    ['a fallback for an empty message', new Error(''), 'An unexpected error occurred'],
  ])('shows %s with a reload button, and logs the catch', (_what, error, text) => {
    render(
      <ErrorBoundary resetKey="a">
        <Page fail={error} />
      </ErrorBoundary>,
    );
    expect(screen.getByText('Something went wrong')).toBeInTheDocument();
    expect(screen.getByText(text)).toBeInTheDocument();
    expect(screen.getByRole('button', { name: 'Reload' })).toBeInTheDocument();
    expect(consoleError).toHaveBeenCalledWith('ErrorBoundary caught:', error, expect.any(String));
  });

  it('keeps the error while the key stays, and drops it when the key changes', () => {
    const failure = new Error('boom');
    const view = render(
      <ErrorBoundary resetKey="case-12">
        <Page fail={failure} />
      </ErrorBoundary>,
    );
    view.rerender(
      <ErrorBoundary resetKey="case-12">
        <Page fail={null} />
      </ErrorBoundary>,
    );
    expect(screen.getByText('Something went wrong')).toBeInTheDocument();
    view.rerender(
      <ErrorBoundary resetKey="case-13">
        <Page fail={null} />
      </ErrorBoundary>,
    );
    expect(screen.getByText('page content')).toBeInTheDocument();
  });

  it('catches again on the new key when the next page fails too', () => {
    const view = render(
      <ErrorBoundary resetKey="case-12">
        <Page fail={new Error('first')} />
      </ErrorBoundary>,
    );
    view.rerender(
      <ErrorBoundary resetKey="case-13">
        <Page fail={new Error('second')} />
      </ErrorBoundary>,
    );
    expect(screen.getByText('second')).toBeInTheDocument();
  });
});
