// The documents selected in the tab, in list order. A document that leaves the list (a refetch
// without it) leaves the selection too; one that is only filtered out by the search stays.
import { useCallback, useMemo, useState } from 'react';
import { allVisibleSelected, keepListed, selectionInOrder, toggleSelection } from './selection';

export interface DocumentSelection {
  selected: ReadonlySet<number>;
  /** The selection in list order. */
  ordered: number[];
  allVisibleSelected: boolean;
  toggle: (id: number) => void;
  toggleVisible: () => void;
  clear: () => void;
}

export function useDocumentSelection(
  allIds: readonly number[],
  visibleIds: readonly number[],
): DocumentSelection {
  const [held, setHeld] = useState<{ ids: readonly number[]; selected: ReadonlySet<number> }>(() => ({
    ids: allIds,
    selected: new Set(),
  }));
  let selected = held.selected;
  if (held.ids !== allIds) {
    selected = keepListed(held.selected, allIds);
    setHeld({ ids: allIds, selected });
  }
  const toggle = useCallback(
    (id: number) => setHeld((now) => ({ ...now, selected: toggleSelection(now.selected, [id]) })),
    [],
  );
  const toggleVisible = useCallback(
    () => setHeld((now) => ({ ...now, selected: toggleSelection(now.selected, visibleIds) })),
    [visibleIds],
  );
  const clear = useCallback(() => setHeld((now) => ({ ...now, selected: new Set() })), []);
  const ordered = useMemo(() => selectionInOrder(allIds, selected), [allIds, selected]);
  return {
    selected,
    ordered,
    allVisibleSelected: allVisibleSelected(visibleIds, selected),
    toggle,
    toggleVisible,
    clear,
  };
}
