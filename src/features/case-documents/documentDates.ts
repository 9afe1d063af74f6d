// The dates a document row and the table show. A document's own date is a calendar day
// (local midnight, never shifted by the time zone); its intake is a timestamp.
import { formatNumericDate, MISSING, parseDateOnly, parseDateValue } from '../../lib/format';
import type { CaseDocument } from '../documents';

const DAY_PREFIX = /^\d{4}-\d{2}-\d{2}/;

/** The value's first ten characters when they are "YYYY-MM-DD", as written; else "—". */
export function tableDate(value: unknown): string {
  if (typeof value !== 'string') return MISSING;
  const day = DAY_PREFIX.exec(value);
  return day ? day[0] : MISSING;
}

export type DateCellText =
  | { kind: 'dated'; date: string; ingested: string | null }
  | { kind: 'ingested'; ingested: string }
  | { kind: 'none' };

/** The document's date with its intake below, else the intake alone, else nothing. */
export function dateCellText(doc: CaseDocument): DateCellText {
  const own = typeof doc.document_date === 'string' ? parseDateOnly(doc.document_date) : null;
  const intake = parseDateValue(doc.created_at);
  const ingested = intake ? formatNumericDate(intake) : null;
  if (own) return { kind: 'dated', date: formatNumericDate(own), ingested };
  if (ingested) return { kind: 'ingested', ingested };
  return { kind: 'none' };
}
