import { PRODUCT_WORD } from './brand';

/**
 * Two letters for an avatar: first and last word of the name (else the address), or the
 * first two characters of a single word. The blank test runs before trimming, so a name of
 * only spaces still wins over the address and gives no letters.
 */
export function initials(name: string | null | undefined, email: string | null | undefined): string {
  const source = (name || email || PRODUCT_WORD.charAt(0).toUpperCase()).trim();
  const parts = source.split(/\s+/).filter(Boolean);
  const letters =
    parts.length > 1
      ? firstChar(parts[0]!) + firstChar(parts[parts.length - 1]!)
      : Array.from(source).slice(0, 2).join('');
  return letters.toUpperCase();
}

function firstChar(text: string): string {
  return Array.from(text)[0] ?? '';
}
