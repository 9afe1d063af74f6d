// Fixed column widths from the values themselves, so the table keeps its shape while rows
// scroll in and out, and stable keys for rows whose ids repeat.
import type { ReportColumn, ReportRow } from '../model';

const MIN_CH = 6;
const MAX_CH = 30;
/** Room for the provenance mark and the cell's padding. */
const EXTRA_CH = 5;

/** Each column's width in characters: its longest value or label, within bounds. */
export function columnWidths(columns: readonly ReportColumn[], rows: readonly ReportRow[]): number[] {
  return columns.map((column) => {
    let longest = column.label.length + (column.requires_confirmation ? 2 : 0);
    for (const row of rows) {
      const display = row.cells[column.key]?.display;
      if (display !== null && display !== undefined) longest = Math.max(longest, String(display).length);
      if (longest >= MAX_CH) break;
    }
    return Math.min(Math.max(longest, MIN_CH), MAX_CH) + EXTRA_CH;
  });
}

/** The row ids as keys; a repeated id gets its position added, so no two rows share a key. */
export function rowKeys(rows: readonly ReportRow[]): string[] {
  const seen = new Set<string>();
  return rows.map((row, index) => {
    const id = String(row.row_id);
    const key = seen.has(id) ? `${id}#${index}` : id;
    seen.add(key);
    return key;
  });
}
