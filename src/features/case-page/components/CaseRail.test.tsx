import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { MemoryRouter } from 'react-router';
import { caseKeys } from '../../cases';
import { CaseRail } from './CaseRail';

const cases = [
  { id: 12, case_caption: 'Rosario v. Atlantic Steel', doc_count: 3 },
  { id: 14, case_caption: 'Ortega v. Harbor Freight', doc_count: 1 },
];

function show() {
  const client = new QueryClient({ defaultOptions: { queries: { staleTime: Infinity } } });
  client.setQueryData(caseKeys.list(), cases);
  return render(
    <QueryClientProvider client={client}>
      <MemoryRouter>
        <CaseRail caseId="12" />
      </MemoryRouter>
    </QueryClientProvider>,
  );
}

beforeEach(() => {
  vi.stubGlobal('matchMedia', () => ({
    matches: false,
    addEventListener: () => {},
    removeEventListener: () => {},
  }));
});
afterEach(() => vi.unstubAllGlobals());

describe('CaseRail', () => {
  it('narrows the list as the filter is typed and marks the open case', async () => {
    show();
    const list = screen.getByRole('list', { name: 'Cases' });
    expect(within(list).getAllByRole('link')).toHaveLength(2);
    expect(within(list).getByRole('link', { current: 'page' })).toHaveTextContent(
      'Rosario v. Atlantic Steel',
    );
    fireEvent.change(screen.getByRole('searchbox', { name: 'Filter cases' }), { target: { value: 'orteg' } });
    expect(screen.getByRole('searchbox', { name: 'Filter cases' })).toHaveValue('orteg');
    await waitFor(() => expect(within(list).getAllByRole('link')).toHaveLength(1));
    expect(within(list).getByRole('link')).toHaveTextContent('Ortega v. Harbor Freight');
    expect(screen.getByText('1 active records')).toBeInTheDocument();
  });
});
