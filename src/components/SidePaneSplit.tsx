import type { ReactNode } from 'react';
import { Group, Panel, Separator } from 'react-resizable-panels';

export interface SidePaneSizes {
  main: string;
  mainMin: string;
  side: string;
  sideMin: string;
  sideMax: string;
}

export interface SidePaneSplitProps {
  main: ReactNode;
  /** Docked beside the main pane with a drag handle; none leaves the main pane alone. */
  side: ReactNode;
  /** The drag handle's accessible name. */
  handleLabel: string;
  ids: { main: string; side: string };
  sizes: SidePaneSizes;
}

/**
 * A main pane with a resizable pane docked at its right. One group either way, so the main
 * pane keeps its state when the side pane comes and goes.
 */
export function SidePaneSplit({ main, side, handleLabel, ids, sizes }: SidePaneSplitProps) {
  return (
    <Group orientation="horizontal" className="h-full">
      <Panel id={ids.main} defaultSize={sizes.main} minSize={sizes.mainMin}>
        {main}
      </Panel>
      {side && (
        <>
          <Separator
            aria-label={handleLabel}
            className="w-2 shrink-0 bg-kes-border-subtle/40 hover:bg-kes-border-subtle"
          />
          <Panel id={ids.side} defaultSize={sizes.side} minSize={sizes.sideMin} maxSize={sizes.sideMax}>
            {side}
          </Panel>
        </>
      )}
    </Group>
  );
}
