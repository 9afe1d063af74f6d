// Where an arrow key, Home or End moves focus among the items of a one-tab-stop group.

const KEYS = {
  horizontal: { ArrowLeft: -1, ArrowRight: 1 },
  vertical: { ArrowUp: -1, ArrowDown: 1 },
} as const;

/** The item the key moves focus to, or null for any other key; arrows wrap around at the ends. */
export function rovingTarget<T>(
  items: readonly T[],
  current: unknown,
  key: string,
  orientation: keyof typeof KEYS,
): T | null {
  if (items.length === 0) return null;
  if (key === 'Home') return items[0]!;
  if (key === 'End') return items[items.length - 1]!;
  const step = (KEYS[orientation] as Record<string, number>)[key];
  if (step === undefined) return null;
  const at = items.indexOf(current as T);
  if (at === -1) return items[step > 0 ? 0 : items.length - 1]!;
  return items[(at + step + items.length) % items.length]!;
}
