import { render } from '@testing-library/react';
import { UserAvatar } from './UserAvatar';

const disc = (ui: React.ReactElement) => render(ui).container.firstElementChild as HTMLElement;

describe('UserAvatar', () => {
  it('wears the palette colour with white initials and a tooltip of name and colour', () => {
    const el = disc(<UserAvatar name="Dana Okoro" email="dana@x.law" color="teal" />);
    expect(el).toHaveTextContent('DO');
    expect(el.style.backgroundColor).toBe('rgb(15, 118, 110)');
    expect(el).toHaveClass('text-white');
    expect(el).toHaveAttribute('title', 'Dana Okoro · Teal');
  });

  it.each([
    ['the address when there is no name', { email: 'dana@x.law' }, 'dana@x.law · Teal'],
    ['the colour alone when there is neither', {}, '· Teal'],
  ])('titles with %s', (_what, who, title) => {
    expect(disc(<UserAvatar {...who} color="teal" />)).toHaveAttribute('title', title);
  });

  it.each([['mauve'], [null], [undefined]])('draws the ink disc without tooltip for colour %j', (color) => {
    const el = disc(<UserAvatar name="Dana Okoro" color={color} />);
    expect(el).toHaveClass('bg-ink-900', 'text-ink-fill-foreground');
    expect(el.style.backgroundColor).toBe('');
    expect(el).not.toHaveAttribute('title');
  });

  it.each([
    ['xs', 16, 8],
    ['sm', 20, 9],
    ['md', 32, 10],
    ['lg', 44, 14],
    [undefined, 20, 9],
    ['xl', 20, 9],
    ['toString', 20, 9],
  ])('size %j is a %i px disc with %i px text', (size, px, text) => {
    const el = disc(<UserAvatar name="A B" size={size} />);
    expect(el.style.width).toBe(`${px}px`);
    expect(el.style.height).toBe(`${px}px`);
    expect(el.style.fontSize).toBe(`${text}px`);
  });

  it('adds the caller classes', () => {
    expect(disc(<UserAvatar name="A" className="ring-2" />)).toHaveClass('ring-2', 'rounded-full');
  });
});
