// The grid's rows move smoothly to where a sort, a filter or an opened group puts them. Every row
// has the same height, so a row's place on the page follows from its index there: a case row that
// stayed on the page under another index moved by the difference, and nothing is measured. Rows
// that keep their index, and rows that come or go, do not move.
import { useLayoutEffect, useRef, type RefObject } from 'react';

export const ROW_HEIGHT_PX = 56;
export const ROW_MOVE = { duration: 200, easing: 'ease-out' } as const;

interface Move {
  animation: Animation;
  /** The offset the move started from, in pixels. */
  from: number;
}

/** Where a row moving from `from` shows now, as an offset: the eased part of the way still to go. */
function offsetNow(move: Move | undefined): number {
  if (!move) return 0;
  const progress = move.animation.effect?.getComputedTiming().progress;
  return typeof progress === 'number' ? move.from * (1 - progress) : 0;
}

/**
 * After each render, moves the case rows whose index among the page's rows changed from their
 * old place to their new one. `rowIds` are the page's rows in order, as the children of
 * `container` show them; `animated` tells the rows that move (case rows) from those that do not.
 */
export function useRowMoves(
  container: RefObject<HTMLElement | null>,
  rowIds: readonly string[],
  animated: (index: number) => boolean,
): void {
  const previous = useRef(new Map<string, number>());
  const moves = useRef(new WeakMap<Element, Move>());
  useLayoutEffect(() => {
    const before = previous.current;
    const now = new Map(rowIds.map((id, index) => [id, index]));
    previous.current = now;
    const rows = container.current?.children;
    if (!rows || rows.length !== rowIds.length) return;
    rowIds.forEach((id, index) => {
      const was = before.get(id);
      const row = rows[index];
      if (was === undefined || was === index || !row || !animated(index) || typeof row.animate !== 'function')
        return;
      const running = moves.current.get(row);
      const from = (was - index) * ROW_HEIGHT_PX + offsetNow(running);
      running?.animation.cancel();
      const animation = row.animate(
        [{ transform: `translateY(${from}px)` }, { transform: 'translateY(0)' }],
        ROW_MOVE,
      );
      moves.current.set(row, { animation, from });
    });
  });
}
