import { Link } from 'react-router';
import { MISSING } from '../../../lib/format';
import { caseLinkId, isMissingCell, type ReportCellValue, type ReportColumn, type ReportRow } from '../model';

export interface ReportCellProps {
  column: ReportColumn;
  cell: ReportCellValue | undefined;
  row: ReportRow;
}

/** One value: "—" when missing, a link to its case in a link column, else the text. */
export function ReportCell({ column, cell, row }: ReportCellProps) {
  if (!cell || isMissingCell(cell)) return <span className="text-kes-faint">{MISSING}</span>;
  const text = String(cell.display);
  const caseId = column.type === 'link' ? caseLinkId(row) : null;
  if (caseId === null) return <>{text}</>;
  return (
    <Link
      to={`/cases/${caseId}`}
      className="text-accent underline-offset-2 hover:underline focus-visible:outline-2 focus-visible:outline-accent"
    >
      {text}
    </Link>
  );
}
