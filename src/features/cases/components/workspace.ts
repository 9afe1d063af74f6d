// The text the cases workspace shows for a case, and the rows its grid and card list filter.
import { formatNumericDate } from '../../../lib/format';
import { caseSummaryCaption, type CaseSummary, type UnreadCounts } from '../model';
import { caseGroupLabel, lossDate, lossYear } from './grouping';

/** A field's text when the backend sent a non-empty one. */
function present(value: unknown): string | null {
  return typeof value === 'string' && value.trim() !== '' ? value : null;
}

/** Index number and court (else county), joined by " · ". */
export function caseSubtitle(c: CaseSummary): string {
  return [present(c.nyscef_index_number), present(c.court) ?? present(c.county)]
    .filter((part) => part !== null)
    .join(' · ');
}

/** "1 doc", "12 docs"; null when there are none or the count is missing. */
export function docCountText(count: unknown): string | null {
  if (typeof count !== 'number' || !Number.isInteger(count) || count <= 0) return null;
  return `${count} ${count === 1 ? 'doc' : 'docs'}`;
}

// Made once: a formatter per call would cost more than the rest of a row's text.
const COUNT = new Intl.NumberFormat('en-US');

/** The date of loss as "MM/DD/YYYY"; null when missing or no calendar day. */
export function dateOfLossText(c: CaseSummary): string | null {
  const date = lossDate(c);
  return date ? formatNumericDate(date) : null;
}

/** Operating entity, date of loss and document count, the present ones joined by " · ". */
export function cardDetailLine(c: CaseSummary): string {
  return [present(c.operating_entity), dateOfLossText(c), docCountText(c.doc_count)]
    .filter((part) => part !== null)
    .join(' · ');
}

export function unreadCountOf(counts: UnreadCounts['counts'] | undefined, caseId: number): number {
  const n = counts && typeof counts === 'object' ? counts[String(caseId)] : undefined;
  return typeof n === 'number' && Number.isFinite(n) && n > 0 ? Math.floor(n) : 0;
}

export function unreadTitle(count: number): string {
  return `${count} unread message${count === 1 ? '' : 's'}`;
}

/** The list is read up to a limit; a list cut there says so instead of a wrong total. */
export function caseCountLabel(count: number, limit: number): string {
  return count >= limit ? `${COUNT.format(limit)}+` : COUNT.format(count);
}

export function hotToggleText(hot: boolean, caption: string): { label: string; title: string } {
  return hot
    ? { label: `Relegate ${caption} from hot cases`, title: 'Relegate back to its year of loss' }
    : { label: `Raise ${caption} to hot cases`, title: 'Raise to hot cases' };
}

export function hotToggleError(toHot: boolean, caption: string, error: unknown): string {
  const message = error instanceof Error ? error.message : String(error);
  return `Could not ${toHot ? 'raise' : 'relegate'} ${caption}: ${message}`;
}

/** The card list's filter: the trimmed text within the case's named fields. */
export function matchesCardSearch(c: CaseSummary, search: string): boolean {
  const needle = search.trim().toLowerCase();
  if (!needle) return true;
  return [c.case_caption, c.claimant_name, c.nyscef_index_number, c.operating_entity, c.county, c.court]
    .map(present)
    .filter((part) => part !== null)
    .join(' ')
    .toLowerCase()
    .includes(needle);
}

/** One case as the grid reads it: display text, sort values and filter text, worked out once. */
export interface CaseGridRow {
  id: number;
  summary: CaseSummary;
  caption: string;
  subtitle: string;
  group: string;
  year: number | null;
  lossTime: number | null;
  lossText: string | null;
  defendant: string | null;
  county: string | null;
  docCount: number | null;
  docs: string | null;
  /** Caption, claimant and index number: the Case column's filter and sort value. */
  caseValue: string;
  /** Every column's value, lower-cased, for the quick filter. */
  quickText: string;
}

export function caseGridRow(c: CaseSummary): CaseGridRow {
  const caption = caseSummaryCaption(c);
  const year = lossYear(c);
  const lossText = dateOfLossText(c);
  const defendant = present(c.operating_entity);
  const county = present(c.county);
  const docs = docCountText(c.doc_count);
  const caseValue = [caption, present(c.claimant_name) ?? '', present(c.nyscef_index_number) ?? ''].join(' ');
  return {
    id: c.id,
    summary: c,
    caption,
    subtitle: caseSubtitle(c),
    group: caseGroupLabel(c),
    year,
    lossTime: lossDate(c)?.getTime() ?? null,
    lossText,
    defendant,
    county,
    docCount: typeof c.doc_count === 'number' && Number.isFinite(c.doc_count) ? c.doc_count : null,
    docs,
    caseValue,
    quickText: [caseValue, defendant, county, year, lossText, docs]
      .filter((part) => part !== null)
      .join('\n')
      .toLowerCase(),
  };
}

/** The quick filter's words: every one must stand somewhere in the row. */
export function quickFilterWords(text: string): string[] {
  return text.toLowerCase().split(/\s+/).filter(Boolean);
}

export function matchesQuickFilter(row: CaseGridRow, words: readonly string[]): boolean {
  return words.every((word) => row.quickText.includes(word));
}
