// How the grid orders its rows. The grid sorts once per change of the sort, over the whole list;
// filtering and grouping keep that order, so a keystroke in the filter sorts nothing.
import { compareCaseGroups, compareMissingFirst, type SortEntry } from './grouping';
import type { CaseGridRow } from './workspace';

type Compare = (a: CaseGridRow, b: CaseGridRow) => number;

function textMissingFirst(a: string | null, b: string | null): number {
  if (a === b) return 0;
  if (a === null) return -1;
  if (b === null) return 1;
  return a.localeCompare(b, 'en-US', { sensitivity: 'base' });
}

/** Each sortable column's ascending order. */
const GRID_ORDER: Readonly<Record<string, Compare>> = {
  group: (a, b) => compareCaseGroups(a.group, b.group),
  case: (a, b) => a.caseValue.localeCompare(b.caseValue, 'en-US', { sensitivity: 'base' }),
  defendant: (a, b) => textMissingFirst(a.defendant, b.defendant),
  county: (a, b) => textMissingFirst(a.county, b.county),
  policyYear: (a, b) => compareMissingFirst(a.year, b.year),
  dateOfLoss: (a, b) => compareMissingFirst(a.lossTime, b.lossTime),
  docs: (a, b) => compareMissingFirst(a.docCount, b.docCount),
};

/** The rows sorted by each entry in turn; rows that tie keep the order they came in. */
export function sortGridRows(rows: readonly CaseGridRow[], sorting: readonly SortEntry[]): CaseGridRow[] {
  const compares = sorting.flatMap(({ id, desc }) => {
    const compare = GRID_ORDER[id];
    if (!compare) return [];
    return [desc ? (a: CaseGridRow, b: CaseGridRow) => compare(b, a) : compare];
  });
  return [...rows].sort((a, b) => {
    for (const compare of compares) {
      const order = compare(a, b);
      if (order !== 0) return order;
    }
    return 0;
  });
}
