// The module layout of the Modules tab: read once when the tab opens (a failure shows every
// module, expanded), changed at once on screen, and written by merging into a fresh read.
import { useCallback, useEffect, useRef, useState } from 'react';
import { getModuleLayout, updateModulePrefs } from './api';
import { applyLayoutChange, readModuleLayout, type LayoutChange, type ModuleLayout } from './modules';

const EMPTY_LAYOUT: ModuleLayout = Object.freeze({ collapsed: {}, hidden: {} });

const apply = (layout: ModuleLayout, change: LayoutChange) =>
  readModuleLayout(applyLayoutChange(layout, change));

export function useModuleLayout(): { layout: ModuleLayout; change: (change: LayoutChange) => void } {
  const [layout, setLayout] = useState<ModuleLayout>(EMPTY_LAYOUT);
  // Changes made before the first read arrived stay on top of what it brings.
  const early = useRef<LayoutChange[] | null>([]);

  useEffect(() => {
    let live = true;
    const settle = (read: ModuleLayout) => {
      if (!live) return;
      const changes = early.current ?? [];
      early.current = null;
      setLayout(changes.reduce(apply, read));
    };
    getModuleLayout().then(settle, () => settle(EMPTY_LAYOUT));
    return () => {
      live = false;
    };
  }, []);

  const change = useCallback((next: LayoutChange) => {
    early.current?.push(next);
    setLayout((current) => apply(current, next));
    void updateModulePrefs(next);
  }, []);

  return { layout, change };
}
