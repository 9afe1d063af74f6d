// How the cases workspace groups and orders cases: hot cases first, then by year of loss.
import { hotCaseNameFragments } from '../../../lib/config';
import { parseDateOnly } from '../../../lib/format';
import type { CaseSummary } from '../model';

export const HOT_GROUP = 'Hot Cases';
export const UNDATED_GROUP = 'Date of loss not extracted';

const textOf = (value: unknown): string => (typeof value === 'string' ? value : '');

/**
 * A boolean `is_priority` decides; anything else falls back to the configured name fragments,
 * matched in the claimant's name (else the caption).
 */
export function isHotCase(c: CaseSummary, fragments: readonly string[] = hotCaseNameFragments): boolean {
  if (typeof c.is_priority === 'boolean') return c.is_priority;
  const name = (textOf(c.claimant_name) || textOf(c.case_caption)).toLowerCase();
  return fragments.some((fragment) => fragment !== '' && name.includes(fragment));
}

/** The date of loss as local midnight; a value that is no calendar day counts as missing. */
export function lossDate(c: CaseSummary): Date | null {
  return typeof c.accident_date === 'string' ? parseDateOnly(c.accident_date) : null;
}

export function lossYear(c: CaseSummary): number | null {
  return lossDate(c)?.getFullYear() ?? null;
}

export function caseGroupLabel(c: CaseSummary, fragments?: readonly string[]): string {
  if (isHotCase(c, fragments)) return HOT_GROUP;
  const year = lossYear(c);
  return year === null ? UNDATED_GROUP : String(year);
}

/** Hot cases before everything, undated cases after everything, years in ascending order. */
export function compareCaseGroups(a: string, b: string): number {
  if (a === b) return 0;
  if (a === HOT_GROUP || b === UNDATED_GROUP) return -1;
  if (b === HOT_GROUP || a === UNDATED_GROUP) return 1;
  const diff = Number(a) - Number(b);
  return Number.isNaN(diff) ? a.localeCompare(b) : diff;
}

/** Missing values first, then ascending. */
export function compareMissingFirst(a: number | null, b: number | null): number {
  if (a === b) return 0;
  if (a === null) return -1;
  if (b === null) return 1;
  return a - b;
}

/** Every hot case first, then the others, each part in the order received. */
export function hotFirst(cases: readonly CaseSummary[], fragments?: readonly string[]): CaseSummary[] {
  const hot: CaseSummary[] = [];
  const rest: CaseSummary[] = [];
  for (const c of cases) (isHotCase(c, fragments) ? hot : rest).push(c);
  return [...hot, ...rest];
}

export interface CaseGroup {
  label: string;
  cases: CaseSummary[];
}

/** Groups in group order, each keeping the cases in list order. */
export function groupCases(cases: readonly CaseSummary[], fragments?: readonly string[]): CaseGroup[] {
  const groups = new Map<string, CaseSummary[]>();
  for (const c of cases) {
    const label = caseGroupLabel(c, fragments);
    const group = groups.get(label);
    if (group) group.push(c);
    else groups.set(label, [c]);
  }
  return [...groups.entries()]
    .map(([label, members]) => ({ label, cases: members }))
    .sort((a, b) => compareCaseGroups(a.label, b.label));
}

export interface SortEntry {
  id: string;
  desc: boolean;
}

/** Whatever the user sorts by, the groups stay in group order: their column always sorts first. */
export function keepGroupOrder(sorting: readonly SortEntry[], groupColumn: string): SortEntry[] {
  return [{ id: groupColumn, desc: false }, ...sorting.filter((entry) => entry.id !== groupColumn)];
}
