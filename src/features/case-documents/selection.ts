// The documents tab's selection: ids of listed documents, in list order, each once.
import { docIdOf } from '../../lib/ids';

/** The positive ids of documents (or ids), without gaps or repeats, in their order. */
export function documentIds(items: readonly unknown[]): number[] {
  const seen = new Set<number>();
  for (const item of items) {
    const id = docIdOf(item);
    if (id !== null) seen.add(id);
  }
  return [...seen];
}

/** Adds the ids, or removes them all when every one is selected already; nothing for none. */
export function toggleSelection(
  selected: ReadonlySet<number>,
  items: readonly unknown[],
): ReadonlySet<number> {
  const ids = documentIds(items);
  if (ids.length === 0) return selected;
  const next = new Set(selected);
  if (ids.every((id) => selected.has(id))) for (const id of ids) next.delete(id);
  else for (const id of ids) next.add(id);
  return next;
}

/** The selected ids that are still listed, in list order. */
export function selectionInOrder(allIds: readonly number[], selected: ReadonlySet<number>): number[] {
  return allIds.filter((id) => selected.has(id));
}

/** The selection without ids that are no longer listed; the same set when nothing left. */
export function keepListed(selected: ReadonlySet<number>, allIds: readonly number[]): ReadonlySet<number> {
  const listed = new Set(allIds);
  return [...selected].every((id) => listed.has(id))
    ? selected
    : new Set([...selected].filter((id) => listed.has(id)));
}

/** Every visible id is selected (and there is one): the toolbar offers to remove them. */
export function allVisibleSelected(visibleIds: readonly number[], selected: ReadonlySet<number>): boolean {
  return visibleIds.length > 0 && visibleIds.every((id) => selected.has(id));
}
