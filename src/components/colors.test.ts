import { USER_COLORS, colorHex, colorName } from './colors';

describe('USER_COLORS', () => {
  it('holds 30 distinct colours in picker order, from crimson to espresso', () => {
    expect(USER_COLORS).toHaveLength(30);
    expect(new Set(USER_COLORS.map((c) => c.slug)).size).toBe(30);
    expect(new Set(USER_COLORS.map((c) => c.hex)).size).toBe(30);
    expect(USER_COLORS[0]).toEqual({ slug: 'crimson', name: 'Crimson', hex: '#B91C1C' });
    expect(USER_COLORS[29]).toEqual({ slug: 'espresso', name: 'Espresso', hex: '#44403C' });
  });

  it.each(USER_COLORS.map((c) => [c.slug, c]))('%s has a lower-case slug and a six-digit hex', (_s, c) => {
    expect(c.slug).toMatch(/^[a-z]+$/);
    expect(c.hex).toMatch(/^#[0-9A-F]{6}$/);
    expect(c.name.toLowerCase()).toBe(c.slug);
  });
});

describe('colour look-ups', () => {
  it.each([
    ['teal', '#0F766E', 'Teal'],
    ['graphite', '#3F3F46', 'Graphite'],
    ['Teal', null, null],
    ['mauve', null, null],
    ['constructor', null, null],
    ['', null, null],
    [null, null, null],
    [undefined, null, null],
  ])('%j gives %j and %j', (slug, hex, name) => {
    expect(colorHex(slug)).toBe(hex);
    expect(colorName(slug)).toBe(name);
  });
});
