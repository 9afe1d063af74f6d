// The cases grid on wide screens: grouped by hot cases and year of loss, sorted, filtered,
// paged and selectable. Its cells read the page's operations from the workspace context.
import { memo, useMemo, useRef, useState, type CSSProperties, type KeyboardEvent } from 'react';
import {
  flexRender,
  getCoreRowModel,
  getExpandedRowModel,
  getFilteredRowModel,
  getGroupedRowModel,
  getPaginationRowModel,
  useReactTable,
  type Row,
  type SortingState,
  type Table,
  type Updater,
} from '@tanstack/react-table';
import { IconSet } from '../../../components/icons';
import { rovingTarget } from '../../../lib/rovingFocus';
import { useLayoutStore } from '../../../lib/layoutStore';
import { casesGridColumns, GROUP_COLUMN } from './casesGridColumns';
import { useWorkspaceOperations } from './workspaceContext';
import { gridMinWidth, gridTemplate } from './gridLayout';
import { GridHeaderCell } from './GridHeaderCell';
import { GridPager } from './GridPager';
import { sortGridRows } from './gridSort';
import { HOT_GROUP, keepGroupOrder } from './grouping';
import { useRowMoves } from './rowMoves';
import { matchesQuickFilter, quickFilterWords, type CaseGridRow } from './workspace';
import './casesGrid.css';

const INITIAL_SORTING: SortingState = [
  { id: GROUP_COLUMN, desc: false },
  { id: 'policyYear', desc: false },
  { id: 'dateOfLoss', desc: false },
];

const INITIAL_STATE = {
  grouping: [GROUP_COLUMN],
  columnVisibility: { [GROUP_COLUMN]: false },
  expanded: { [`${GROUP_COLUMN}:${HOT_GROUP}`]: true },
  pagination: { pageIndex: 0, pageSize: 25 },
};

// The rows and group headers the arrow keys move between.
const NAV = 'data-grid-nav';
const FOCUS_RING = 'focus-visible:outline-2 focus-visible:-outline-offset-2 focus-visible:outline-accent';

/** Up, Down, Home and End from a row or a group header to the next one on the page. */
function moveRowFocus(event: KeyboardEvent<HTMLElement>): void {
  const from = event.target as HTMLElement;
  if (!from.hasAttribute(NAV)) return;
  const items = Array.from(event.currentTarget.querySelectorAll<HTMLElement>(`[${NAV}]`));
  const next = rovingTarget(items, from, event.key, 'vertical');
  if (!next) return;
  event.preventDefault();
  next.focus();
}

interface GroupRowProps {
  table: Table<CaseGridRow>;
  id: string;
  label: string;
  count: number;
  expanded: boolean;
}

// Drawn again only when its count or its state changes, not on every keystroke of the filter.
const GroupRow = memo(function GroupRow({ table, id, label, count, expanded }: GroupRowProps) {
  const Chevron = expanded ? IconSet.ChevronDown : IconSet.ChevronRight;
  return (
    <div role="row" className="cases-grid__row cases-grid__group-row">
      <div role="cell" className="cases-grid__group-cell">
        <button
          type="button"
          data-grid-nav=""
          aria-expanded={expanded}
          onClick={() => table.getRow(id).toggleExpanded()}
          className={`flex h-full w-full items-center gap-2 px-[14px] text-left uppercase ${FOCUS_RING}`}
        >
          <Chevron aria-hidden="true" className="h-3.5 w-3.5 shrink-0" />
          <span>{label}</span>
          <span className="font-mono text-ink-500">({count})</span>
        </button>
      </div>
    </div>
  );
});

// A row draws again only when its case or its selection changes: the table keeps a case's row
// object while the data stays, so a keystroke in the filter redraws just the rows it brings. Its
// moves are the grid's (useRowMoves), so a row that moves does not draw again either.
interface CaseRowProps {
  row: Row<CaseGridRow>;
  selected: boolean;
  /** The rows' one tab stop: the row focus was last on, else the page's first. */
  tabbable: boolean;
  onFocusRow: (rowId: string) => void;
}

const CaseRow = memo(function CaseRow({ row, selected, tabbable, onFocusRow }: CaseRowProps) {
  const { navigate, prefetchCase } = useWorkspaceOperations();
  const { id } = row.original;
  const activate = () => {
    // Read when clicked, so no row subscribes to the store.
    useLayoutStore.getState().setActiveCaseId(id);
    prefetchCase(id);
  };
  // From the keyboard, Space does what a click does and Enter what a double click does.
  const onKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    if (event.target !== event.currentTarget) return;
    if (event.key === 'Enter') navigate(`/cases/${id}`);
    else if (event.key === ' ') activate();
    else return;
    event.preventDefault();
  };
  return (
    <div
      role="row"
      aria-selected={selected}
      tabIndex={tabbable ? 0 : -1}
      data-grid-nav=""
      className={`cases-grid__row cases-grid__case-row ${FOCUS_RING}`}
      onFocus={(event) => {
        if (event.target === event.currentTarget) onFocusRow(row.id);
      }}
      onKeyDown={onKeyDown}
      onClick={activate}
      onDoubleClick={() => navigate(`/cases/${id}`)}
    >
      {row.getVisibleCells().map((cell) => {
        const meta = cell.column.columnDef.meta;
        // Unnamed columns hold one control each, centred in their narrow width.
        const kind = meta?.label ? (meta.cellClass ?? '') : 'cases-grid__cell--control';
        return (
          <div key={cell.id} role="cell" data-column={cell.column.id} className={`cases-grid__cell ${kind}`}>
            {flexRender(cell.column.columnDef.cell, cell.getContext())}
          </div>
        );
      })}
    </div>
  );
});

export interface CasesGridProps {
  rows: CaseGridRow[];
  /** The page's search text, the grid's quick filter. */
  search: string;
  canWrite: boolean;
}

export const CasesGrid = memo(function CasesGrid({ rows, search, canWrite }: CasesGridProps) {
  const columns = useMemo(() => casesGridColumns(canWrite), [canWrite]);
  const words = useMemo(() => quickFilterWords(search), [search]);
  const [sorting, setSorting] = useState<SortingState>(INITIAL_SORTING);
  const [focusedRow, setFocusedRow] = useState<string | null>(null);
  const sorted = useMemo(() => sortGridRows(rows, sorting), [rows, sorting]);
  const onSortingChange = (updater: Updater<SortingState>) =>
    setSorting((old) => keepGroupOrder(typeof updater === 'function' ? updater(old) : updater, GROUP_COLUMN));

  const table = useReactTable({
    data: sorted,
    columns,
    getRowId: (row) => String(row.id),
    initialState: INITIAL_STATE,
    state: { sorting, globalFilter: words.length ? words : undefined },
    onSortingChange,
    // The rows come sorted (see sortGridRows); the table keeps their order through filter and groups.
    manualSorting: true,
    sortDescFirst: false,
    // The quick text of a row holds every column's value, so one column carries the test.
    getColumnCanGlobalFilter: (column) => column.id === 'case',
    globalFilterFn: (row, _columnId, filterWords: string[]) => matchesQuickFilter(row.original, filterWords),
    enableRowSelection: (row) => !row.getIsGrouped(),
    groupedColumnMode: false,
    // Opened groups stay open while the list is filtered or refetched.
    autoResetExpanded: false,
    getCoreRowModel: getCoreRowModel(),
    getFilteredRowModel: getFilteredRowModel(),
    getGroupedRowModel: getGroupedRowModel(),
    getExpandedRowModel: getExpandedRowModel(),
    getPaginationRowModel: getPaginationRowModel(),
  });

  const visibleColumns = table.getVisibleLeafColumns().map((column) => column.columnDef.meta!.layout);
  const { columnSizing, pagination } = table.getState();
  // What the header's select-all box shows.
  const selection = table.getIsAllRowsSelected() ? 'all' : table.getIsSomeRowsSelected() ? 'some' : 'none';
  const style = {
    '--cases-grid-columns': gridTemplate(visibleColumns, columnSizing),
    minWidth: gridMinWidth(visibleColumns, columnSizing),
  } as CSSProperties;
  const pageRows = table.getRowModel().rows;
  const caseRows = pageRows.filter((row) => !row.getIsGrouped());
  const stopRow = (caseRows.find((row) => row.id === focusedRow) ?? caseRows[0])?.id;
  const body = useRef<HTMLDivElement>(null);
  useRowMoves(
    body,
    pageRows.map((row) => row.id),
    (index) => !pageRows[index]!.getIsGrouped(),
  );

  return (
    <div className="cases-grid flex h-full min-h-0 flex-col">
      <div className="min-h-0 flex-1 overflow-auto">
        <div role="table" aria-label="Cases" className="cases-grid__table" style={style}>
          <div role="rowgroup" className="cases-grid__head">
            {table.getHeaderGroups().map((group) => (
              <div key={group.id} role="row" className="cases-grid__row cases-grid__header-row">
                {group.headers.map((header) => (
                  <GridHeaderCell
                    key={header.id}
                    header={header}
                    sorted={header.column.getIsSorted()}
                    filterValue={header.column.getFilterValue()}
                    width={columnSizing[header.column.id]}
                    selection={selection}
                  />
                ))}
              </div>
            ))}
          </div>
          <div role="rowgroup" ref={body} onKeyDown={moveRowFocus}>
            {pageRows.length === 0 ? (
              <div role="row" className="cases-grid__row cases-grid__empty">
                <div role="cell" className="cases-grid__group-cell px-[14px]">
                  No cases found
                </div>
              </div>
            ) : (
              pageRows.map((row) =>
                row.getIsGrouped() ? (
                  <GroupRow
                    key={row.id}
                    table={table}
                    id={row.id}
                    label={String(row.groupingValue)}
                    count={row.subRows.length}
                    expanded={row.getIsExpanded()}
                  />
                ) : (
                  <CaseRow
                    key={row.id}
                    row={row}
                    selected={row.getIsSelected()}
                    tabbable={row.id === stopRow}
                    onFocusRow={setFocusedRow}
                  />
                ),
              )
            )}
          </div>
        </div>
      </div>
      <GridPager
        table={table}
        pageIndex={pagination.pageIndex}
        pageSize={pagination.pageSize}
        total={table.getPrePaginationRowModel().rows.length}
        pageCount={table.getPageCount()}
      />
    </div>
  );
});
