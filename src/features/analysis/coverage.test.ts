import { coverageHeading, coveragePolicies, coverageRows } from './coverage';

const rows = (policy: object) => coverageRows(policy).map(({ label, value, mono }) => [label, value, mono]);

describe('coverage cards', () => {
  it('shows every row of a complete policy', () => {
    const policy = {
      coverage_basis: 'commercial_general_liability',
      coverage_status: 'tender_accepted',
      policy_number: 'CGL-1',
      policy_start: '2024-01-01',
      policy_end: '2025-01-01',
      per_occurrence_limit: 1_000_000,
      aggregate_limit: 2_000_000,
      deductible: 0,
    };
    expect(coverageHeading(policy)).toBe('Commercial General Liability');
    expect(rows(policy)).toEqual([
      ['Status', 'Tender Accepted', false],
      ['Basis', 'Commercial General Liability', false],
      ['Policy number', 'CGL-1', true],
      ['Period', '01/01/2024 – 01/01/2025', true],
      ['Per occurrence', '$1,000,000', true],
      ['Aggregate', '$2,000,000', true],
      ['Deductible', '$0', true],
    ]);
  });

  it.each([
    [
      'no basis and no status',
      { coverage_basis: null, coverage_status: '' },
      'Coverage',
      [
        ['Status', null, false],
        ['Basis', null, false],
      ],
    ],
    [
      'only an end date, and limits only under `limits`',
      {
        coverage_basis: 'additional_insured',
        policy_end: '2026-06-30',
        limits: { per_occurrence: 5e6, aggregate: 2.5e6 },
      },
      'Additional Insured',
      [
        ['Status', null, false],
        ['Basis', 'Additional Insured', false],
        ['Period', '— – 06/30/2026', true],
        ['Per occurrence', '$5,000,000', true],
        ['Aggregate', '$2,500,000', true],
      ],
    ],
    [
      'a limit of its own before the one under `limits`',
      { coverage_basis: 'excess', per_occurrence_limit: 10, limits: { per_occurrence: 99 } },
      'Excess',
      [
        ['Status', null, false],
        ['Basis', 'Excess', false],
        ['Per occurrence', '$10', true],
      ],
    ],
  ])('a policy with %s', (_, policy, heading, expected) => {
    expect(coverageHeading(policy)).toBe(heading);
    expect(rows(policy)).toEqual(expected);
  });

  it.each([
    [null, 0],
    [{ policies: [] }, 0],
    [[{ id: 1 }, null, 'x', { id: 2 }], 2],
  ])('reads %j as %i policies', (answer, count) => {
    expect(coveragePolicies(answer)).toHaveLength(count);
  });
});
