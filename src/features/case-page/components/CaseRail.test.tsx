import { QueryClient, QueryClientProvider } from '@tanstack/react-query';
import { fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { MemoryRouter } from 'react-router';
import { caseKeys } from '../../cases';
import { CaseRail } from './CaseRail';

const cases = [
  { id: 12, case_caption: 'Rosario v. Atlantic Steel', doc_count: 3 },
  { id: 14, case_caption: 'Ortega v. Harbor Freight', doc_count: 1 },
  { id: 20, case_caption: 'Lin v. Metro Scaffold', doc_count: 0 },
];

function show(caseId = '12') {
  const client = new QueryClient({ defaultOptions: { queries: { staleTime: Infinity } } });
  client.setQueryData(caseKeys.list(), cases);
  return render(
    <QueryClientProvider client={client}>
      <MemoryRouter>
        <CaseRail caseId={caseId} />
        <button type="button">after the rail</button>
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
    expect(within(list).getAllByRole('link')).toHaveLength(3);
    expect(within(list).getByRole('link', { current: 'page' })).toHaveTextContent(
      'Rosario v. Atlantic Steel',
    );
    fireEvent.change(screen.getByRole('searchbox', { name: 'Filter cases' }), { target: { value: 'orteg' } });
    expect(screen.getByRole('searchbox', { name: 'Filter cases' })).toHaveValue('orteg');
    await waitFor(() => expect(within(list).getAllByRole('link')).toHaveLength(1));
    expect(within(list).getByRole('link')).toHaveTextContent('Ortega v. Harbor Freight');
    expect(screen.getByText('1 active records')).toBeInTheDocument();
  });

  it('is one tab stop, at the open case, with the arrow keys, Home and End inside', async () => {
    const user = userEvent.setup();
    show('14');
    const link = (name: string) => screen.getByRole('link', { name: new RegExp(name) });
    await user.click(screen.getByRole('searchbox', { name: 'Filter cases' }));
    await user.tab();
    expect(link('Ortega')).toHaveFocus();
    await user.keyboard('{ArrowDown}');
    expect(link('Lin v.')).toHaveFocus();
    await user.keyboard('{ArrowDown}');
    expect(link('Rosario')).toHaveFocus();
    await user.keyboard('{End}{ArrowUp}');
    expect(link('Ortega')).toHaveFocus();
    await user.keyboard('{Home}');
    await user.tab();
    expect(screen.getByRole('button', { name: 'after the rail' })).toHaveFocus();
    // Back into the list where focus left it.
    await user.tab({ shift: true });
    expect(link('Rosario')).toHaveFocus();
  });
});
