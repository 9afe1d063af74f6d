/**
 * Keys for list rows that stay with their item across searches, so a row that stays in view keeps
 * its element; an item key given twice (a list repeating an id) gets a count after it.
 */
export function rowKeys<T extends { key: string }>(items: readonly T[]): { item: T; key: string }[] {
  const seen = new Map<string, number>();
  return items.map((item) => {
    const n = seen.get(item.key) ?? 0;
    seen.set(item.key, n + 1);
    return { item, key: n === 0 ? item.key : `${item.key}~${n}` };
  });
}
