// The insurance policies recorded for a case, as the Coverage tab lists them.
import { formatDateOnly, formatUsd, humanizeValue } from '../../lib/format';
import { asRecord, isRecord } from '../../lib/records';

export interface CoveragePolicy {
  id?: number | string | null;
  coverage_basis?: string | null;
  coverage_status?: string | null;
  policy_number?: string | null;
  policy_start?: string | null;
  policy_end?: string | null;
  per_occurrence_limit?: number | string | null;
  aggregate_limit?: number | string | null;
  limits?: { per_occurrence?: number | string | null; aggregate?: number | string | null } | null;
  deductible?: number | string | null;
}

export interface CoverageRow {
  label: string;
  /** The value as shown; null shows the "Not extracted" placeholder. */
  value: string | null;
  mono: boolean;
}

const present = (value: unknown) => value !== null && value !== undefined && value !== '';

/** Anything but a list of policies is no coverage. */
export function coveragePolicies(value: unknown): CoveragePolicy[] {
  return Array.isArray(value) ? value.filter(isRecord) : [];
}

export function coverageHeading(policy: CoveragePolicy): string {
  return present(policy.coverage_basis) ? humanizeValue(policy.coverage_basis) : 'Coverage';
}

export function coverageRows(policy: CoveragePolicy): CoverageRow[] {
  const keyed = (value: unknown) => (present(value) ? humanizeValue(value) : null);
  const rows: CoverageRow[] = [
    { label: 'Status', value: keyed(policy.coverage_status), mono: false },
    { label: 'Basis', value: keyed(policy.coverage_basis), mono: false },
  ];
  if (present(policy.policy_number))
    rows.push({ label: 'Policy number', value: String(policy.policy_number), mono: true });
  if (present(policy.policy_start) || present(policy.policy_end))
    rows.push({
      label: 'Period',
      value: `${formatDateOnly(policy.policy_start)} – ${formatDateOnly(policy.policy_end)}`,
      mono: true,
    });
  const limits = asRecord(policy.limits);
  const amounts: [string, unknown][] = [
    [
      'Per occurrence',
      present(policy.per_occurrence_limit) ? policy.per_occurrence_limit : limits?.per_occurrence,
    ],
    ['Aggregate', present(policy.aggregate_limit) ? policy.aggregate_limit : limits?.aggregate],
    ['Deductible', policy.deductible],
  ];
  for (const [label, amount] of amounts)
    if (present(amount)) rows.push({ label, value: formatUsd(amount), mono: true });
  return rows;
}
