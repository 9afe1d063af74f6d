import type { CaseDocument } from '../../documents';
import { dateCellText } from '../documentDates';

/** The document's own date with its intake below, else the intake marked as such. */
export function DocumentDateCell({ doc }: { doc: CaseDocument }) {
  const cell = dateCellText(doc);
  return (
    <div className="w-32 shrink-0 text-right text-small whitespace-nowrap tabular-nums @max-lg:order-last @max-lg:flex @max-lg:w-full @max-lg:gap-2 @max-lg:pl-6 @max-lg:text-left">
      {cell.kind === 'dated' && (
        <>
          <div className="text-kes-ink">{cell.date}</div>
          {cell.ingested && <div className="text-caption text-kes-muted">ingested {cell.ingested}</div>}
        </>
      )}
      {cell.kind === 'ingested' && <div className="text-kes-muted">{cell.ingested} (ingested)</div>}
      {cell.kind === 'none' && <div className="text-kes-muted">—</div>}
    </div>
  );
}
