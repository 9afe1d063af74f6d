// The user palette: every user signs their additions to a case file in one of these.
// The backend stores the slug only; a slug outside the palette counts as no colour.

export interface UserColor {
  slug: string;
  name: string;
  hex: string;
}

export const USER_COLORS: readonly UserColor[] = [
  { slug: 'crimson', name: 'Crimson', hex: '#B91C1C' },
  { slug: 'rust', name: 'Rust', hex: '#C2410C' },
  { slug: 'copper', name: 'Copper', hex: '#9A3412' },
  { slug: 'sienna', name: 'Sienna', hex: '#7C2D12' },
  { slug: 'amber', name: 'Amber', hex: '#B45309' },
  { slug: 'gold', name: 'Gold', hex: '#A16207' },
  { slug: 'chocolate', name: 'Chocolate', hex: '#78350F' },
  { slug: 'olive', name: 'Olive', hex: '#4D7C0F' },
  { slug: 'green', name: 'Green', hex: '#15803D' },
  { slug: 'forest', name: 'Forest', hex: '#14532D' },
  { slug: 'emerald', name: 'Emerald', hex: '#047857' },
  { slug: 'teal', name: 'Teal', hex: '#0F766E' },
  { slug: 'cyan', name: 'Cyan', hex: '#0E7490' },
  { slug: 'sky', name: 'Sky', hex: '#0369A1' },
  { slug: 'blue', name: 'Blue', hex: '#1D4ED8' },
  { slug: 'navy', name: 'Navy', hex: '#1E3A8A' },
  { slug: 'cobalt', name: 'Cobalt', hex: '#3730A3' },
  { slug: 'indigo', name: 'Indigo', hex: '#4338CA' },
  { slug: 'violet', name: 'Violet', hex: '#6D28D9' },
  { slug: 'purple', name: 'Purple', hex: '#7E22CE' },
  { slug: 'plum', name: 'Plum', hex: '#581C87' },
  { slug: 'fuchsia', name: 'Fuchsia', hex: '#A21CAF' },
  { slug: 'magenta', name: 'Magenta', hex: '#86198F' },
  { slug: 'pink', name: 'Pink', hex: '#BE185D' },
  { slug: 'rose', name: 'Rose', hex: '#BE123C' },
  { slug: 'maroon', name: 'Maroon', hex: '#881337' },
  { slug: 'slate', name: 'Slate', hex: '#334155' },
  { slug: 'graphite', name: 'Graphite', hex: '#3F3F46' },
  { slug: 'stone', name: 'Stone', hex: '#57534E' },
  { slug: 'espresso', name: 'Espresso', hex: '#44403C' },
];

const BY_SLUG = new Map(USER_COLORS.map((color) => [color.slug, color]));

export function userColor(slug: string | null | undefined): UserColor | null {
  return (slug && BY_SLUG.get(slug)) || null;
}

export function colorHex(slug: string | null | undefined): string | null {
  return userColor(slug)?.hex ?? null;
}

export function colorName(slug: string | null | undefined): string | null {
  return userColor(slug)?.name ?? null;
}
