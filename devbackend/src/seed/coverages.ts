// The insurance policies recorded for each demo case: none for every fourth case, else one to
// three, among them limits sent only under `limits`, a deductible of 0, a policy with only its
// end date, and one with no basis or status yet.
import type { CaseRow, CoverageRow } from '../store/types.js';

type Policy = Omit<CoverageRow, 'id' | 'case_id'>;

function policies(c: CaseRow): Policy[] {
  const year = 2020 + (c.id % 6);
  return [
    {
      coverage_basis: 'commercial_general_liability',
      coverage_status: 'tender_accepted',
      policy_number: `CGL-${String(c.id).padStart(4, '0')}-${year}`,
      policy_start: `${year}-01-01`,
      policy_end: `${year + 1}-01-01`,
      per_occurrence_limit: 1_000_000,
      aggregate_limit: 2_000_000,
      deductible: 0,
    },
    {
      coverage_basis: 'additional_insured',
      coverage_status: 'reservation_of_rights',
      policy_number: `AI-${c.id}-${year}`,
      policy_end: `${year + 1}-06-30`,
      limits: { per_occurrence: 5_000_000, aggregate: 5_000_000 },
    },
    { coverage_basis: null, coverage_status: 'tender_pending' },
  ];
}

// How many policies a case has, by its id modulo 4.
const COUNTS = [3, 1, 2, 0];

export function caseCoverages(c: CaseRow, nextId: () => number): CoverageRow[] {
  return policies(c)
    .slice(0, COUNTS[c.id % 4])
    .map((policy) => ({ id: nextId(), case_id: c.id, ...policy }));
}
