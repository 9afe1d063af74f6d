import { render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { CoverageTab } from './CoverageTab';

describe('the coverage tab', () => {
  it.each([[undefined], [[]], [{ policies: [] }]])('reads %j as no coverage', (coverages) => {
    render(<CoverageTab coverages={coverages} />);
    expect(screen.getByText('Coverage not populated yet')).toBeTruthy();
    expect(
      screen.getByText('No policies, carriers, or tender status have been recorded for this case.'),
    ).toBeTruthy();
  });

  it('tells a failed read from an empty one, and retries it', async () => {
    const onRetry = vi.fn();
    const user = userEvent.setup();
    render(<CoverageTab coverages={undefined} error="Coverages error: 500" onRetry={onRetry} />);
    expect(screen.getByRole('alert').textContent).toContain('Coverages error: 500');
    expect(screen.queryByText('Coverage not populated yet')).toBeNull();
    await user.click(screen.getByRole('button', { name: 'Retry' }));
    expect(onRetry).toHaveBeenCalledTimes(1);
  });

  it('shows one card per policy in the order received', () => {
    render(
      <CoverageTab
        coverages={[
          {
            id: 1,
            coverage_basis: 'additional_insured',
            policy_number: 'AI-9',
            policy_end: '2026-06-30',
            deductible: 0,
          },
          { id: 2, coverage_status: 'tender_pending' },
        ]}
      />,
    );
    const [first, second] = screen.getAllByRole('region');
    expect(within(first!).getByRole('heading').textContent).toBe('Additional Insured');
    const values = (card: HTMLElement) =>
      within(card)
        .getAllByTestId('fact-value')
        .map((value) => value.textContent);
    expect(values(first!)).toEqual(['Not extracted', 'Additional Insured', 'AI-9', '— – 06/30/2026', '$0']);
    expect(within(second!).getByRole('heading').textContent).toBe('Coverage');
    expect(values(second!)).toEqual(['Tender Pending', 'Not extracted']);
  });
});
