// The grid's pager: the page-size choice, the rows shown and the page buttons.
import { memo } from 'react';
import type { Table } from '@tanstack/react-table';
import { IconSet } from '../../../components/icons';
import type { CaseGridRow } from './workspace';

const PAGE_SIZES = [10, 25, 50, 100] as const;

const pageButton =
  'inline-flex h-7 w-7 items-center justify-center rounded text-ink-600 hover:bg-bg-hover disabled:opacity-40 disabled:hover:bg-transparent focus-visible:outline-2 focus-visible:outline-accent';

export interface GridPagerProps {
  table: Table<CaseGridRow>;
  pageIndex: number;
  pageSize: number;
  /** Rows across all pages, group rows and the rows of open groups included. */
  total: number;
  pageCount: number;
}

// Its state comes as props, so the pager draws again only when one of them changes.
export const GridPager = memo(function GridPager({
  table,
  pageIndex,
  pageSize,
  total,
  pageCount,
}: GridPagerProps) {
  const first = total === 0 ? 0 : pageIndex * pageSize + 1;
  const last = Math.min(total, (pageIndex + 1) * pageSize);
  const pages = Math.max(pageCount, 1);
  const canPrevious = pageIndex > 0;
  const canNext = pageIndex < pages - 1;

  return (
    <nav
      aria-label="Case list pages"
      className="flex h-10 shrink-0 items-center justify-end gap-4 border-t border-hairline-pane px-[14px] font-mono text-mono-xs text-ink-600"
    >
      <label className="flex items-center gap-2">
        Page size
        <select
          value={pageSize}
          onChange={(event) => table.setPageSize(Number(event.target.value))}
          className="rounded border border-hairline-input bg-bg px-1 py-0.5 text-ink-800 focus:outline-2 focus:outline-accent"
        >
          {PAGE_SIZES.map((size) => (
            <option key={size} value={size}>
              {size}
            </option>
          ))}
        </select>
      </label>
      <span aria-live="polite">
        {first} to {last} of {total}
      </span>
      <span className="flex items-center gap-1">
        <button
          type="button"
          aria-label="First page"
          className={pageButton}
          disabled={!canPrevious}
          onClick={() => table.firstPage()}
        >
          <IconSet.ChevronsLeft aria-hidden="true" className="h-3.5 w-3.5" />
        </button>
        <button
          type="button"
          aria-label="Previous page"
          className={pageButton}
          disabled={!canPrevious}
          onClick={() => table.previousPage()}
        >
          <IconSet.ChevronLeft aria-hidden="true" className="h-3.5 w-3.5" />
        </button>
        <span className="px-1">
          Page {pageIndex + 1} of {pages}
        </span>
        <button
          type="button"
          aria-label="Next page"
          className={pageButton}
          disabled={!canNext}
          onClick={() => table.nextPage()}
        >
          <IconSet.ChevronRight aria-hidden="true" className="h-3.5 w-3.5" />
        </button>
        <button
          type="button"
          aria-label="Last page"
          className={pageButton}
          disabled={!canNext}
          onClick={() => table.lastPage()}
        >
          <IconSet.ChevronsRight aria-hidden="true" className="h-3.5 w-3.5" />
        </button>
      </span>
    </nav>
  );
});
