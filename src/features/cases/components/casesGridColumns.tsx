// The columns of the cases grid, in their order, with their widths, sort rules and filter text.
import type { MouseEvent } from 'react';
import type { ColumnDef, FilterFn, Row, RowData, Table } from '@tanstack/react-table';
import { MISSING } from '../../../lib/format';
import { useWorkspaceOperations } from './workspaceContext';
import type { ColumnWidth } from './gridLayout';
import { isHotCase } from './grouping';
import { HotToggle } from './HotToggle';
import { UnreadBadge } from './UnreadBadge';
import { unreadCountOf, type CaseGridRow } from './workspace';

declare module '@tanstack/react-table' {
  // The type parameters must match the library's declaration.
  // eslint-disable-next-line @typescript-eslint/no-unused-vars
  interface ColumnMeta<TData extends RowData, TValue> {
    layout: ColumnWidth;
    /** The column's name for its menu and resize handle. */
    label?: string;
    cellClass?: string;
  }
}

export const GROUP_COLUMN = 'group';

const stop = (event: MouseEvent) => event.stopPropagation();

/** A column filter: the typed text, trimmed, within the column's own text, ignoring case. */
function textFilter(text: (row: CaseGridRow) => string): FilterFn<CaseGridRow> {
  return (row, _id, value) => {
    const needle = String(value ?? '')
      .trim()
      .toLowerCase();
    return !needle || text(row.original).toLowerCase().includes(needle);
  };
}

function SelectAllBox({ table }: { table: Table<CaseGridRow> }) {
  return (
    <input
      type="checkbox"
      aria-label="Select all cases"
      checked={table.getIsAllRowsSelected()}
      ref={(box) => {
        if (box) box.indeterminate = table.getIsSomeRowsSelected() && !table.getIsAllRowsSelected();
      }}
      onChange={table.getToggleAllRowsSelectedHandler()}
      className="h-4 w-4 accent-accent"
    />
  );
}

function SelectRowBox({ row }: { row: Row<CaseGridRow> }) {
  return (
    <input
      type="checkbox"
      aria-label={`Select ${row.original.caption}`}
      checked={row.getIsSelected()}
      onChange={row.getToggleSelectedHandler()}
      onClick={stop}
      onDoubleClick={stop}
      className="h-4 w-4 accent-accent"
    />
  );
}

function CaseCell({ row }: { row: CaseGridRow }) {
  const { unreadByCase } = useWorkspaceOperations();
  return (
    <>
      <div className="flex min-w-0 items-center gap-2">
        <span dir="auto" className="truncate font-medium text-ink-900">
          {row.caption}
        </span>
        <UnreadBadge count={unreadCountOf(unreadByCase, row.id)} />
      </div>
      {row.subtitle ? <span className="truncate text-small text-ink-500">{row.subtitle}</span> : null}
    </>
  );
}

function HotCell({ row }: { row: CaseGridRow }) {
  const { toggleHot } = useWorkspaceOperations();
  return (
    <HotToggle
      caseId={row.summary.id}
      hot={isHotCase(row.summary)}
      caption={row.caption}
      onToggle={() => toggleHot(row.summary)}
    />
  );
}

/** A click the page handles itself; one with a modifier key or another button is the browser's. */
function isPlainClick(event: MouseEvent): boolean {
  return event.button === 0 && !event.metaKey && !event.altKey && !event.ctrlKey && !event.shiftKey;
}

// A plain link rather than the router's: one of these in every row, and the router's costs
// several hooks each, on every row the filter brings.
function OpenCell({ row }: { row: CaseGridRow }) {
  const { navigate, prefetchCase } = useWorkspaceOperations();
  const to = `/cases/${row.id}`;
  return (
    <a
      href={to}
      aria-label={`Open ${row.caption}`}
      onClick={(event) => {
        stop(event);
        if (!isPlainClick(event)) return;
        event.preventDefault();
        navigate(to);
      }}
      onDoubleClick={stop}
      onPointerEnter={() => prefetchCase(row.id)}
      onFocus={() => prefetchCase(row.id)}
      className="rounded px-1 text-meta font-medium whitespace-nowrap text-accent hover:text-accent-hover focus-visible:outline-2 focus-visible:outline-accent"
    >
      Open →
    </a>
  );
}

const fixed = { enableSorting: false, enableColumnFilter: false, enableResizing: false } as const;

/** The grid's columns; the hot toggle only for those who may change cases. */
export function casesGridColumns(canWrite: boolean): ColumnDef<CaseGridRow, unknown>[] {
  const columns: ColumnDef<CaseGridRow, unknown>[] = [
    {
      id: 'select',
      ...fixed,
      header: ({ table }) => <SelectAllBox table={table} />,
      cell: ({ row }) => <SelectRowBox row={row} />,
      meta: { layout: { id: 'select', width: 44 } },
    },
    {
      id: GROUP_COLUMN,
      accessorFn: (row) => row.group,
      header: 'Case Group',
      enableColumnFilter: false,
      meta: { layout: { id: GROUP_COLUMN, width: 0 }, label: 'Case Group' },
    },
    {
      id: 'case',
      accessorFn: (row) => row.caseValue,
      header: 'Case',
      filterFn: textFilter((row) => row.caseValue),
      cell: ({ row }) => <CaseCell row={row.original} />,
      meta: { layout: { id: 'case', flex: 2, minWidth: 280 }, label: 'Case', cellClass: 'cell-case' },
    },
    {
      id: 'defendant',
      accessorFn: (row) => row.defendant,
      header: 'Defendant',
      filterFn: textFilter((row) => row.defendant ?? ''),
      cell: ({ row }) => row.original.defendant ?? MISSING,
      meta: {
        layout: { id: 'defendant', flex: 1, minWidth: 150 },
        label: 'Defendant',
        cellClass: 'cell-serif',
      },
    },
    {
      id: 'county',
      accessorFn: (row) => row.county,
      header: 'County',
      filterFn: textFilter((row) => row.county ?? ''),
      cell: ({ row }) => row.original.county ?? MISSING,
      meta: { layout: { id: 'county', flex: 0.8, minWidth: 110 }, label: 'County', cellClass: 'cell-serif' },
    },
    {
      id: 'policyYear',
      accessorFn: (row) => row.year,
      header: 'Policy Year',
      filterFn: textFilter((row) => (row.year === null ? '' : String(row.year))),
      cell: ({ row }) => row.original.year ?? MISSING,
      meta: {
        layout: { id: 'policyYear', flex: 0.7, minWidth: 110 },
        label: 'Policy Year',
        cellClass: 'cell-mono',
      },
    },
    {
      id: 'dateOfLoss',
      accessorFn: (row) => row.lossTime,
      header: 'Date of Loss',
      filterFn: textFilter((row) => row.lossText ?? ''),
      cell: ({ row }) => row.original.lossText ?? MISSING,
      meta: {
        layout: { id: 'dateOfLoss', flex: 0.8, minWidth: 120 },
        label: 'Date of Loss',
        cellClass: 'cell-mono',
      },
    },
    {
      id: 'docs',
      accessorFn: (row) => row.docCount,
      header: 'Docs',
      enableColumnFilter: false,
      cell: ({ row }) => row.original.docs ?? MISSING,
      meta: { layout: { id: 'docs', width: 96 }, label: 'Docs' },
    },
  ];
  if (canWrite)
    columns.push({
      id: 'hot',
      ...fixed,
      header: () => <span className="sr-only">Hot case</span>,
      cell: ({ row }) => <HotCell row={row.original} />,
      meta: { layout: { id: 'hot', width: 56 } },
    });
  columns.push({
    id: 'open',
    ...fixed,
    header: () => <span className="sr-only">Open</span>,
    cell: ({ row }) => <OpenCell row={row.original} />,
    meta: { layout: { id: 'open', width: 80 } },
  });
  return columns;
}
