import {
  getCoreRowModel,
  getSortedRowModel,
  useReactTable,
  type ColumnDef,
  type SortingState,
} from '@tanstack/react-table';
import { useMemo, useRef, useState, type RefObject } from 'react';
import { MISSING } from '../../../lib/format';
import { docIdOf } from '../../../lib/ids';
import type { CaseDocument } from '../../documents';
import { documentDisplayTitle } from '../displayTitle';
import { tableDate } from '../documentDates';
import { collator, DOCUMENT_TABLE_COLUMNS, tableTypeLabel, type DocumentTableKey } from '../listing';
import { useVirtualWindow } from './useVirtualWindow';

export interface DocumentsTableProps {
  /** Every listed document, sorted once per sort; the search only picks from them. */
  docs: readonly CaseDocument[];
  visible: ReadonlySet<CaseDocument>;
  viewingDoc: number | null;
  selectedDocumentIds: ReadonlySet<number>;
  onToggleSelected: (id: number) => void;
  onToggleAllVisible: () => void;
  onOpen: (id: number) => void;
  scrollRef: RefObject<HTMLElement | null>;
}

const INITIAL_SORT: SortingState = [{ id: 'created_at', desc: true }];

// Beside the viewer the table is wider than its column and scrolls sideways: labels, dates and
// sources keep one line, and a name gets room for two.
const CELL_LAYOUT: Record<DocumentTableKey, string> = {
  filename: 'min-w-44',
  document_type: 'min-w-24',
  document_date: 'whitespace-nowrap',
  created_at: 'whitespace-nowrap',
  page_count: 'whitespace-nowrap',
  source: 'whitespace-nowrap',
};

const COLUMNS: ColumnDef<CaseDocument, string | number>[] = DOCUMENT_TABLE_COLUMNS.map((column) => ({
  id: column.key,
  header: column.header,
  accessorFn: column.sortValue,
  sortingFn: column.numeric
    ? (a, b, id) => (a.getValue<number>(id) ?? 0) - (b.getValue<number>(id) ?? 0)
    : (a, b, id) => collator.compare(String(a.getValue(id)), String(b.getValue(id))),
}));

function Cell({
  column,
  doc,
  onOpen,
}: {
  column: DocumentTableKey;
  doc: CaseDocument;
  onOpen: (id: number) => void;
}) {
  switch (column) {
    case 'filename': {
      const id = docIdOf(doc);
      const title = documentDisplayTitle(doc);
      return id === null ? (
        <span title={doc.filename ?? undefined} className="line-clamp-2">
          {title}
        </span>
      ) : (
        <button
          type="button"
          title={doc.filename ?? undefined}
          onClick={() => onOpen(id)}
          className="text-left font-medium text-kes-ink hover:text-kes-accent hover:underline"
        >
          <span className="line-clamp-2">{title}</span>
        </button>
      );
    }
    case 'document_type':
      return <>{tableTypeLabel(doc)}</>;
    case 'document_date':
    case 'created_at':
      return <span className="font-mono text-mono-xs">{tableDate(doc[column])}</span>;
    case 'page_count':
      return <>{typeof doc.page_count === 'number' ? doc.page_count : MISSING}</>;
    case 'source':
      return <>{typeof doc.source === 'string' && doc.source !== '' ? doc.source : MISSING}</>;
  }
}

/** Every listed document in a sortable table, newest intake first until a header is clicked. */
export function DocumentsTable({
  docs,
  visible,
  viewingDoc,
  selectedDocumentIds,
  onToggleSelected,
  onToggleAllVisible,
  onOpen,
  scrollRef,
}: DocumentsTableProps) {
  const [sorting, setSorting] = useState<SortingState>(INITIAL_SORT);
  const data = useMemo(() => [...docs], [docs]);
  // eslint-disable-next-line react-hooks/incompatible-library
  const table = useReactTable({
    data,
    columns: COLUMNS,
    state: { sorting },
    onSortingChange: setSorting,
    getCoreRowModel: getCoreRowModel(),
    getSortedRowModel: getSortedRowModel(),
    sortDescFirst: false,
    enableSortingRemoval: false,
    enableMultiSort: false,
  });
  const sorted = table.getRowModel().rows;
  const rows = useMemo(() => sorted.filter((row) => visible.has(row.original)), [sorted, visible]);
  const keys = useMemo(() => rows.map((row, i) => `${docIdOf(row.original) ?? 'invalid'}-${i}`), [rows]);
  const bodyRef = useRef<HTMLTableSectionElement>(null);
  const { items, before, after, measure } = useVirtualWindow(
    rows.length,
    (i) => keys[i]!,
    scrollRef,
    bodyRef,
  );
  const ids = useMemo(() => rows.map((row) => docIdOf(row.original)).filter((id) => id !== null), [rows]);
  const allSelected = ids.length > 0 && ids.every((id) => selectedDocumentIds.has(id));

  return (
    <table className="w-full border-collapse text-left text-meta">
      <thead>
        <tr className="border-b border-kes-border-subtle">
          <th scope="col" className="sticky top-0 z-10 w-8 bg-kes-surface px-2 py-2">
            <input
              type="checkbox"
              aria-label="Select all documents in table"
              checked={allSelected}
              disabled={ids.length === 0}
              onChange={onToggleAllVisible}
              className="h-3.5 w-3.5"
            />
          </th>
          {table.getFlatHeaders().map((header) => {
            const sorted = header.column.getIsSorted();
            return (
              <th
                key={header.id}
                scope="col"
                aria-sort={sorted === 'asc' ? 'ascending' : sorted === 'desc' ? 'descending' : undefined}
                className="sticky top-0 z-10 bg-kes-surface px-2 py-2 text-mono-xs font-semibold whitespace-nowrap text-ink-700"
              >
                <button
                  type="button"
                  onClick={header.column.getToggleSortingHandler()}
                  className="hover:text-kes-ink"
                >
                  {String(header.column.columnDef.header)}
                  {sorted === 'asc' ? ' ↑' : sorted === 'desc' ? ' ↓' : ''}
                </button>
              </th>
            );
          })}
        </tr>
      </thead>
      <tbody ref={bodyRef}>
        {before > 0 && <tr aria-hidden="true" style={{ height: before }} />}
        {items.map((item) => {
          const row = rows[item.index]!;
          const doc = row.original;
          const id = docIdOf(doc);
          return (
            <tr
              key={item.key}
              ref={measure}
              data-index={item.index}
              aria-current={(id !== null && id === viewingDoc) || undefined}
              className={`border-b border-kes-border-subtle ${id !== null && id === viewingDoc ? 'bg-accent-faint' : ''}`}
            >
              <td className="px-2 py-1.5">
                {id !== null && (
                  <input
                    type="checkbox"
                    aria-label={`Select document ${id}`}
                    checked={selectedDocumentIds.has(id)}
                    onChange={() => onToggleSelected(id)}
                    className="h-3.5 w-3.5"
                  />
                )}
              </td>
              {DOCUMENT_TABLE_COLUMNS.map((column) => (
                <td key={column.key} className={`px-2 py-1.5 text-kes-ink ${CELL_LAYOUT[column.key]}`}>
                  <Cell column={column.key} doc={doc} onOpen={onOpen} />
                </td>
              ))}
            </tr>
          );
        })}
        {after > 0 && <tr aria-hidden="true" style={{ height: after }} />}
      </tbody>
    </table>
  );
}
