// The run's rows. Only the rows near the view are in the page while it scrolls, so a run
// over the whole portfolio stays quick; a print lays out every row.
import { useVirtualizer } from '@tanstack/react-virtual';
import { memo, useLayoutEffect, useMemo, useRef, useState, type RefObject } from 'react';
import type { ReportColumn, ReportRow } from '../model';
import { ProvenanceDot } from './ProvenanceDot';
import { ReportCell } from './ReportCell';
import { columnWidths, rowKeys } from './tableLayout';
import { usePrinting } from './usePrinting';

export const CONFIRMATION_TIP = 'AI-extracted — needs attorney confirmation';

const ESTIMATED_ROW_PX = 37;
// The first column (the case, as a rule) stays at the left while the others scroll past it.
const FIRST_COLUMN = 'sticky left-0 z-[5] bg-bg print:static';
// Until the scrolling area has been measured (and where it never is), a screenful of rows.
const INITIAL_RECT = { width: 1200, height: 900 };

interface RowProps {
  row: ReportRow;
  columns: readonly ReportColumn[];
  index: number;
  measure?: (element: HTMLTableRowElement | null) => void;
}

const TableRow = memo(function TableRow({ row, columns, index, measure }: RowProps) {
  return (
    <tr
      ref={measure}
      data-index={index}
      className="border-b border-hairline-row align-top print:break-inside-avoid"
    >
      {columns.map((column, c) => (
        <td
          key={c}
          className={`px-3 py-2 [overflow-wrap:anywhere] text-ink-900 print:px-1 print:py-0.5 ${c === 0 ? FIRST_COLUMN : ''}`}
        >
          <ReportCell column={column} cell={row.cells[column.key]} row={row} />
          <ProvenanceDot cell={row.cells[column.key]} requiresConfirmation={column.requires_confirmation} />
        </td>
      ))}
    </tr>
  );
});

/** Where the rows start inside the scrolling area, which the header above them pushes down. */
function useRowsOffset(scrollRef: RefObject<HTMLElement | null>, bodyRef: RefObject<HTMLElement | null>) {
  const [offset, setOffset] = useState(0);
  useLayoutEffect(() => {
    const scroller = scrollRef.current;
    const body = bodyRef.current;
    if (!scroller || !body) return;
    const measure = () =>
      setOffset(body.getBoundingClientRect().top - scroller.getBoundingClientRect().top + scroller.scrollTop);
    measure();
    if (typeof ResizeObserver !== 'function') return;
    const observer = new ResizeObserver(measure);
    observer.observe(scroller);
    return () => observer.disconnect();
  }, [scrollRef, bodyRef]);
  return offset;
}

export interface ReportTableProps {
  columns: readonly ReportColumn[];
  rows: readonly ReportRow[];
  /** The element the table scrolls in. */
  scrollRef: RefObject<HTMLElement | null>;
}

export function ReportTable({ columns, rows, scrollRef }: ReportTableProps) {
  const bodyRef = useRef<HTMLTableSectionElement>(null);
  const printing = usePrinting();
  const widths = useMemo(() => columnWidths(columns, rows), [columns, rows]);
  const keys = useMemo(() => rowKeys(rows), [rows]);
  const offset = useRowsOffset(scrollRef, bodyRef);
  // The build does not auto-memoise components, so the virtualizer's changing functions are safe here.
  // eslint-disable-next-line react-hooks/incompatible-library
  const virtualizer = useVirtualizer({
    count: rows.length,
    getScrollElement: () => scrollRef.current,
    estimateSize: () => ESTIMATED_ROW_PX,
    getItemKey: (index) => keys[index]!,
    overscan: 3,
    scrollMargin: offset,
    initialRect: INITIAL_RECT,
  });
  const items = virtualizer.getVirtualItems();
  const before = printing || items.length === 0 ? 0 : items[0]!.start - offset;
  const after =
    printing || items.length === 0 ? 0 : virtualizer.getTotalSize() - (items.at(-1)!.end - offset);
  const totalCh = widths.reduce((sum, w) => sum + w, 0);

  return (
    // On paper the columns share the page's width in the proportions they have on screen.
    <table
      className="w-full table-fixed border-collapse text-left text-ui print:text-[8pt]"
      style={printing ? undefined : { width: `max(100%, ${totalCh}ch)` }}
    >
      <colgroup>
        {widths.map((width, c) => (
          <col key={c} style={{ width: printing ? `${(width / totalCh) * 100}%` : `${width}ch` }} />
        ))}
      </colgroup>
      <thead>
        <tr className="border-b border-hairline-pane">
          {columns.map((column, c) => (
            <th
              key={c}
              scope="col"
              className={`sticky top-0 bg-bg px-3 py-2 ${c === 0 ? 'left-0 z-20' : 'z-10'} text-small font-semibold text-ink-700 print:static print:bg-none print:px-1 print:py-0.5 print:text-[8pt]`}
            >
              {column.label}
              {column.requires_confirmation && (
                <span
                  role="img"
                  aria-label={CONFIRMATION_TIP}
                  title={CONFIRMATION_TIP}
                  className="ml-0.5 text-partial"
                >
                  *
                </span>
              )}
            </th>
          ))}
        </tr>
      </thead>
      <tbody ref={bodyRef}>
        {before > 0 && <tr aria-hidden="true" style={{ height: before }} />}
        {printing
          ? rows.map((row, index) => <TableRow key={keys[index]} row={row} columns={columns} index={index} />)
          : items.map((item) => (
              <TableRow
                key={item.key}
                row={rows[item.index]!}
                columns={columns}
                index={item.index}
                measure={virtualizer.measureElement}
              />
            ))}
        {after > 0 && <tr aria-hidden="true" style={{ height: after }} />}
      </tbody>
    </table>
  );
}
