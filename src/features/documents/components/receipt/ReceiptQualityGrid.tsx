import type { ReceiptGridRow } from '../../receipt';

/** How far the citation can be trusted, row by row: link, location, passage, highlight, data. */
export function ReceiptQualityGrid({ rows }: { rows: readonly ReceiptGridRow[] }) {
  return (
    <dl aria-label="Evidence quality" className="grid grid-cols-[auto_1fr] gap-x-3 gap-y-1 text-small">
      {rows.map((row) => (
        <div key={row.label} className="contents">
          <dt className="text-kes-muted">{row.label}</dt>
          <dd className="min-w-0 font-medium break-words text-kes-ink">{row.value}</dd>
        </div>
      ))}
    </dl>
  );
}
