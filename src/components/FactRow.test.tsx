import { render, screen } from '@testing-library/react';
import { formatUsd } from '../lib/format';
import { FactRow } from './FactRow';
import { orNotExtracted, orNotOnFile } from './placeholders';

describe('FactRow', () => {
  it.each<[unknown, string]>([
    ['Hon. Lucy Billings', 'Hon. Lucy Billings'],
    [0, '0'],
    [null, '—'],
    [undefined, '—'],
  ])('shows %j as %j', (value, shown) => {
    render(<FactRow label="Judge" value={value as string} />);
    expect(screen.getByText('Judge')).toBeInTheDocument();
    expect(screen.getByTestId('fact-value')).toHaveTextContent(shown);
  });

  it('sets the value in the monospace face only when asked', () => {
    const { rerender } = render(<FactRow label="Index" value="150123/2024" />);
    expect(screen.getByTestId('fact-value')).not.toHaveClass('font-mono');
    rerender(<FactRow label="Index" value="150123/2024" mono />);
    expect(screen.getByTestId('fact-value')).toHaveClass('font-mono');
  });
});

describe('placeholders', () => {
  it.each([
    ['orNotExtracted', orNotExtracted, 'Not extracted'],
    ['orNotOnFile', orNotOnFile, 'Not on file'],
  ] as const)('%s shows its placeholder for empty values and the value otherwise', (_n, helper, text) => {
    for (const empty of [null, undefined, '']) {
      const { container, unmount } = render(<>{helper(empty)}</>);
      expect(container).toHaveTextContent(text);
      unmount();
    }
    const { container } = render(<>{helper(1500000, formatUsd)}</>);
    expect(container).toHaveTextContent('$1,500,000');
    expect(container).not.toHaveTextContent(text);
  });

  it('keeps a zero, which is a value', () => {
    const { container } = render(<>{orNotOnFile(0)}</>);
    expect(container).toHaveTextContent('0');
  });
});
