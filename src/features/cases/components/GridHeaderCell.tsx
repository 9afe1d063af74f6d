// One column header of the cases grid: its sort button, its menu (sorting and a text filter) and
// its resize handle, each for the columns that have them.
import { memo, useEffect, useRef, useState, type KeyboardEvent, type PointerEvent } from 'react';
import { flexRender, type Column, type Header, type SortDirection } from '@tanstack/react-table';
import { IconSet } from '../../../components/icons';
import { MAX_COLUMN_WIDTH, MIN_COLUMN_WIDTH, clampWidth } from './gridLayout';
import type { CaseGridRow } from './workspace';

type GridColumn = Column<CaseGridRow, unknown>;

const RESIZE_STEP = 16;

const menuItem =
  'block w-full rounded px-2 py-1.5 text-left text-meta text-ink-800 hover:bg-bg-hover focus-visible:outline-2 focus-visible:outline-accent';

function ColumnMenu({ column, label }: { column: GridColumn; label: string }) {
  const [open, setOpen] = useState(false);
  const button = useRef<HTMLButtonElement>(null);
  const panel = useRef<HTMLDivElement>(null);

  useEffect(() => {
    if (!open) return;
    const closeOutside = (event: globalThis.PointerEvent) => {
      const target = event.target as Node;
      if (!panel.current?.contains(target) && !button.current?.contains(target)) setOpen(false);
    };
    // A menu with nothing to focus in it (Docs sorts only) keeps focus on its button, so Escape
    // is heard from there too.
    const closeOnEscape = (event: globalThis.KeyboardEvent) => {
      if (event.key !== 'Escape') return;
      const target = event.target as Node;
      if (!panel.current?.contains(target) && !button.current?.contains(target)) return;
      event.stopPropagation();
      setOpen(false);
      button.current?.focus();
    };
    document.addEventListener('pointerdown', closeOutside);
    document.addEventListener('keydown', closeOnEscape);
    return () => {
      document.removeEventListener('pointerdown', closeOutside);
      document.removeEventListener('keydown', closeOnEscape);
    };
  }, [open]);

  const close = () => {
    setOpen(false);
    button.current?.focus();
  };
  const sortBy = (desc: boolean) => {
    column.toggleSorting(desc);
    close();
  };
  const sorted = column.getIsSorted();
  const filtered = column.getIsFiltered();

  return (
    <>
      <button
        ref={button}
        type="button"
        aria-label={`${label} column menu`}
        aria-haspopup="true"
        aria-expanded={open}
        onClick={() => setOpen((was) => !was)}
        // A filtered column's button holds its place beside the label; otherwise it lies over the
        // header's end and shows while the header is pointed at or focused or its menu is open, so
        // the labels keep their room and fit at 1280 px.
        className={`inline-flex h-6 w-6 shrink-0 items-center justify-center rounded hover:bg-bg-hover focus-visible:outline-2 focus-visible:outline-accent ${
          filtered
            ? 'ml-auto text-accent'
            : `absolute top-1/2 right-1.5 -translate-y-1/2 bg-bg text-ink-500 group-focus-within:opacity-100 group-hover:opacity-100 ${open ? '' : 'opacity-0'}`
        }`}
      >
        {filtered ? (
          <IconSet.ListFilter aria-hidden="true" className="h-3.5 w-3.5" />
        ) : (
          <IconSet.EllipsisVertical aria-hidden="true" className="h-3.5 w-3.5" />
        )}
      </button>
      {open ? (
        <div
          ref={panel}
          role="group"
          aria-label={`${label} column options`}
          className="absolute top-full right-0 z-20 mt-1 w-56 rounded-md border border-paper-border bg-paper p-1.5 text-meta tracking-normal normal-case shadow-lg"
        >
          {column.getCanSort() ? (
            <>
              <button type="button" className={menuItem} onClick={() => sortBy(false)}>
                Sort ascending
              </button>
              <button type="button" className={menuItem} onClick={() => sortBy(true)}>
                Sort descending
              </button>
              {sorted ? (
                <button
                  type="button"
                  className={menuItem}
                  onClick={() => {
                    column.clearSorting();
                    close();
                  }}
                >
                  Clear sort
                </button>
              ) : null}
            </>
          ) : null}
          {column.getCanFilter() ? (
            <label className="mt-1 block px-2 pt-1 pb-1 text-caption font-medium text-ink-600">
              Filter {label}
              <input
                type="search"
                autoFocus
                value={String(column.getFilterValue() ?? '')}
                onChange={(event) => column.setFilterValue(event.target.value || undefined)}
                placeholder="Contains…"
                className="mt-1 block w-full rounded border border-hairline-input bg-bg px-2 py-1 text-meta font-normal text-ink-900"
              />
            </label>
          ) : null}
        </div>
      ) : null}
    </>
  );
}

function ResizeHandle({ header, label }: { header: Header<CaseGridRow, unknown>; label: string }) {
  const { column, getContext } = header;
  const layout = column.columnDef.meta!.layout;
  const start = useRef<{ x: number; width: number } | null>(null);
  const width = getContext().table.getState().columnSizing[column.id];

  const setWidth = (next: number) =>
    getContext().table.setColumnSizing((old) => ({ ...old, [column.id]: clampWidth(layout, next) }));
  const cellWidth = (element: HTMLElement) => element.parentElement!.getBoundingClientRect().width;

  const onPointerDown = (event: PointerEvent<HTMLDivElement>) => {
    event.preventDefault();
    event.currentTarget.setPointerCapture(event.pointerId);
    start.current = { x: event.clientX, width: cellWidth(event.currentTarget) };
  };
  const onPointerMove = (event: PointerEvent<HTMLDivElement>) => {
    if (start.current) setWidth(start.current.width + event.clientX - start.current.x);
  };
  const onPointerUp = (event: PointerEvent<HTMLDivElement>) => {
    start.current = null;
    event.currentTarget.releasePointerCapture(event.pointerId);
  };
  const onKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    const step = event.key === 'ArrowLeft' ? -RESIZE_STEP : event.key === 'ArrowRight' ? RESIZE_STEP : 0;
    if (!step) return;
    event.preventDefault();
    setWidth(cellWidth(event.currentTarget) + step);
  };

  return (
    <div
      role="separator"
      aria-orientation="vertical"
      aria-label={`Resize ${label} column`}
      aria-valuenow={Math.round(width ?? layout.width ?? layout.minWidth ?? MIN_COLUMN_WIDTH)}
      aria-valuemin={layout.minWidth ?? MIN_COLUMN_WIDTH}
      aria-valuemax={MAX_COLUMN_WIDTH}
      tabIndex={0}
      onPointerDown={onPointerDown}
      onPointerMove={onPointerMove}
      onPointerUp={onPointerUp}
      onKeyDown={onKeyDown}
      onClick={(event) => event.stopPropagation()}
      className="absolute top-1.5 right-0 bottom-1.5 w-1.5 cursor-col-resize touch-none rounded hover:bg-accent-soft focus-visible:bg-accent focus-visible:outline-none"
    />
  );
}

const SORT_NAMES = { asc: 'ascending', desc: 'descending' } as const;

export interface GridHeaderCellProps {
  header: Header<CaseGridRow, unknown>;
  // The column's state, given so that a header draws again only when its own state changes.
  sorted: false | SortDirection;
  filterValue: unknown;
  width: number | undefined;
  selection: 'all' | 'some' | 'none';
}

export const GridHeaderCell = memo(function GridHeaderCell({ header, sorted }: GridHeaderCellProps) {
  const { column } = header;
  const meta = column.columnDef.meta;
  const label = meta?.label;
  const content = flexRender(column.columnDef.header, header.getContext());
  const Arrow = sorted === 'desc' ? IconSet.ArrowDown : IconSet.ArrowUp;

  return (
    <div
      role="columnheader"
      data-column={column.id}
      aria-sort={sorted ? SORT_NAMES[sorted] : undefined}
      className={`group relative flex min-w-0 items-center gap-1 px-[14px] ${label ? '' : 'justify-center'}`}
    >
      {column.getCanSort() ? (
        <button
          type="button"
          onClick={column.getToggleSortingHandler()}
          // A narrow column cuts its label; pointing at it shows it whole.
          title={label}
          className="flex min-w-0 items-center gap-1 rounded text-left uppercase hover:text-ink-800 focus-visible:outline-2 focus-visible:outline-accent"
        >
          <span className="truncate">{content}</span>
          {sorted ? <Arrow aria-hidden="true" className="h-3 w-3 shrink-0" /> : null}
        </button>
      ) : (
        content
      )}
      {label ? <ColumnMenu column={column} label={label} /> : null}
      {label && column.getCanResize() ? <ResizeHandle header={header} label={label} /> : null}
    </div>
  );
});
