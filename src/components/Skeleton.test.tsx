import { render, screen } from '@testing-library/react';
import { CaseLoadingSkeleton, ListSkeleton } from './Skeleton';

describe('ListSkeleton', () => {
  it.each([
    [3, 3],
    [undefined, 8],
  ])('draws %s rows as %s blocks under the header block', (rows, blocks) => {
    render(<ListSkeleton rows={rows} label="Loading cases…" />);
    const region = screen.getByRole('status', { name: 'Loading cases…' });
    const drawn = region.querySelectorAll('[aria-hidden="true"]');
    expect(drawn).toHaveLength(blocks + 1);
    expect(drawn[0]).toHaveClass('w-64');
    expect([...drawn].slice(1).every((block) => block.classList.contains('h-9'))).toBe(true);
  });
});

describe('CaseLoadingSkeleton', () => {
  it.each([
    ['Rivera v. Skyline Builders', 2],
    [undefined, 0],
  ])('shows the caption %j in the overlay and as the title', (caption, times) => {
    render(<CaseLoadingSkeleton caption={caption} />);
    expect(screen.getByRole('status', { name: 'Loading case' })).toHaveTextContent(
      'Assembling Case Intelligence…',
    );
    if (caption) expect(screen.getAllByText(caption)).toHaveLength(times);
    else expect(screen.queryByRole('heading')).toBeNull();
  });
});
