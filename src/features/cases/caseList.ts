// The cases list answer, apart from the rest of the case records so that the signed-in
// shell can read a list without loading the case tables.
import { isRecord } from '../../lib/records';
import type { CaseSummary } from './model';

/** The most cases the list reads; a longer portfolio is cut there. */
export const CASES_LIST_LIMIT = 500;

/** A list answer: the list itself, else its `cases`; anything else is an empty list. */
export function readCaseList(answer: unknown): CaseSummary[] {
  const list = Array.isArray(answer)
    ? answer
    : isRecord(answer) && Array.isArray(answer.cases)
      ? answer.cases
      : [];
  return list.filter(isRecord) as unknown as CaseSummary[];
}
