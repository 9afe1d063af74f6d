import { render, screen } from '@testing-library/react';
import { MemoryRouter } from 'react-router';
import { BrandMark } from './BrandMark';
import { BrandWordmark } from './BrandWordmark';

describe('BrandMark', () => {
  it.each([
    [undefined, 'INTELLIGENCE'],
    ['Intelligence', 'Intelligence'],
  ])('links home with the context word %j', (context, shown) => {
    render(
      <MemoryRouter initialEntries={['/cases/7']}>
        <BrandMark context={context} />
      </MemoryRouter>,
    );
    const link = screen.getByRole('link');
    expect(link).toHaveAttribute('href', '/');
    expect(link).toHaveTextContent(`velbrook${shown}`);
    // The context word is hidden below 640 px and always set in capitals.
    expect(screen.getByText(shown)).toHaveClass('hidden', 'sm:inline', 'uppercase');
  });
});

describe('BrandWordmark', () => {
  it.each([
    [undefined, '14px'],
    [12, '12px'],
  ])('sets the word with its violet full stop at size %j', (size, px) => {
    const { container } = render(<BrandWordmark size={size} />);
    const word = container.firstElementChild as HTMLElement;
    expect(word).toHaveTextContent('velbrook.');
    expect(word.style.fontSize).toBe(px);
    expect((word.lastElementChild as HTMLElement).style.color).toBe('rgb(109, 74, 255)');
    expect(word.closest('a')).toBeNull();
  });
});
