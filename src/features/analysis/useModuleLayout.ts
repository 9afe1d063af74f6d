// The module layout of the Modules tab: read once when the tab opens (a failure shows every
// module, expanded), changed at once on screen, and written by merging into a fresh read.
import { useMutation, useQuery } from '@tanstack/react-query';
import { useCallback, useMemo, useState } from 'react';
import { moduleLayoutQueryOptions, updateModulePrefs } from './api';
import {
  applyLayoutChange,
  EMPTY_LAYOUT,
  readModuleLayout,
  type LayoutChange,
  type ModuleLayout,
} from './modules';

const apply = (layout: ModuleLayout, change: LayoutChange) =>
  readModuleLayout(applyLayoutChange(layout, change));

export function useModuleLayout(): { layout: ModuleLayout; change: (change: LayoutChange) => void } {
  const { data: read } = useQuery(moduleLayoutQueryOptions());
  // Every change made here shows over the layout read, those made before it arrived too.
  const [changes, setChanges] = useState<readonly LayoutChange[]>([]);
  // The answer is not awaited and a failure is not told: the tab keeps what it shows.
  const { mutate: write } = useMutation({ mutationFn: updateModulePrefs });
  const change = useCallback(
    (next: LayoutChange) => {
      setChanges((made) => [...made, next]);
      write(next);
    },
    [write],
  );
  const layout = useMemo(() => changes.reduce(apply, read ?? EMPTY_LAYOUT), [changes, read]);
  return { layout, change };
}
