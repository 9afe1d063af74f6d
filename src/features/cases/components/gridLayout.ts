// Column widths of the cases grid: fixed columns keep their width, flexible ones share the rest
// above their minimum, and a column the user resized keeps the width it was given.

export interface ColumnWidth {
  id: string;
  /** A fixed width in pixels. */
  width?: number;
  /** A share of the free width, above `minWidth`. */
  flex?: number;
  minWidth?: number;
}

const FALLBACK_WIDTH = 120;

function widthOf(column: ColumnWidth, sized: Record<string, number>): number | null {
  return sized[column.id] ?? column.width ?? null;
}

/** The CSS grid columns every row of the grid shares. */
export function gridTemplate(columns: readonly ColumnWidth[], sized: Record<string, number>): string {
  return columns
    .map((column) => {
      const width = widthOf(column, sized);
      if (width !== null) return `${width}px`;
      return `minmax(${column.minWidth ?? FALLBACK_WIDTH}px, ${column.flex ?? 1}fr)`;
    })
    .join(' ');
}

/** The narrowest the rows can become before the grid scrolls sideways. */
export function gridMinWidth(columns: readonly ColumnWidth[], sized: Record<string, number>): number {
  return columns.reduce(
    (sum, column) => sum + (widthOf(column, sized) ?? column.minWidth ?? FALLBACK_WIDTH),
    0,
  );
}

/** A width the user asked for, kept at or above the column's minimum. */
export const MIN_COLUMN_WIDTH = 40;
export const MAX_COLUMN_WIDTH = 1200;

export function clampWidth(column: ColumnWidth, width: number): number {
  return Math.min(Math.max(Math.round(width), column.minWidth ?? MIN_COLUMN_WIDTH), MAX_COLUMN_WIDTH);
}
