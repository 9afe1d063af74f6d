import type { CaseSummary } from '../model';
import {
  caseGroupLabel,
  compareCaseGroups,
  compareMissingFirst,
  groupCases,
  HOT_GROUP,
  hotFirst,
  isHotCase,
  keepGroupOrder,
  UNDATED_GROUP,
} from './grouping';

// The deployment's setting, as the build would configure it.
vi.mock('../../../lib/config', () => ({ hotCaseNameFragments: ['rivera'] }));

const summary = (fields: Partial<CaseSummary> & { id: number }): CaseSummary => fields;

describe('isHotCase', () => {
  const fragments = ['rivera', 'okafor'];
  it.each<[string, Partial<CaseSummary>, boolean]>([
    ['a true flag', { is_priority: true, claimant_name: 'Jane Smith' }, true],
    ['a false flag beats a matching name', { is_priority: false, claimant_name: 'Ana Rivera' }, false],
    ['no flag and a matching claimant', { claimant_name: 'Ana RIVERA' }, true],
    ['a null flag and a matching claimant', { is_priority: null, claimant_name: 'Tunde Okafor' }, true],
    ['a flag that is no boolean', { is_priority: 'yes' as never, claimant_name: 'Jane Smith' }, false],
    ['no claimant: the caption stands in', { case_caption: 'RIVERA v. City of New York' }, true],
    [
      'a claimant that does not match hides a matching caption',
      { claimant_name: 'Jane Smith', case_caption: 'Rivera v. X' },
      false,
    ],
    ['a claimant that is no text', { claimant_name: 42 as never, case_caption: 'Okafor v. Y' }, true],
    ['nothing to match', {}, false],
  ])('%s', (_name, fields, hot) => {
    expect(isHotCase(summary({ id: 1, ...fields }), fragments)).toBe(hot);
  });

  it('leaves the flag alone to decide without configured fragments', () => {
    expect(isHotCase(summary({ id: 1, claimant_name: 'Ana Rivera' }), [])).toBe(false);
  });

  it('reads the configured fragments unless given others', () => {
    expect(isHotCase(summary({ id: 1, claimant_name: 'Ana Rivera' }))).toBe(true);
    expect(caseGroupLabel(summary({ id: 1, claimant_name: 'Ana Rivera', accident_date: '2020-01-01' }))).toBe(
      HOT_GROUP,
    );
    expect(isHotCase(summary({ id: 1, claimant_name: 'Tunde Okafor' }))).toBe(false);
  });
});

describe('caseGroupLabel', () => {
  it.each<[Partial<CaseSummary>, string]>([
    [{ is_priority: true, accident_date: '2019-05-01' }, HOT_GROUP],
    [{ accident_date: '2021-12-31' }, '2021'],
    [{ accident_date: null }, UNDATED_GROUP],
    [{ accident_date: '' }, UNDATED_GROUP],
    [{ accident_date: '2019-13-45' }, UNDATED_GROUP],
    [{ accident_date: '2024-02-31' }, UNDATED_GROUP],
    [{ accident_date: '2024-03-05T10:00:00Z' }, UNDATED_GROUP],
    [{ accident_date: 20240305 as never }, UNDATED_GROUP],
  ])('%j → %s', (fields, label) => {
    expect(caseGroupLabel(summary({ id: 1, ...fields }), [])).toBe(label);
  });
});

describe('group order', () => {
  it('puts hot cases first, years ascending as numbers, undated cases last', () => {
    const labels = ['2021', UNDATED_GROUP, '999', '2019', HOT_GROUP, '10000'];
    expect([...labels].sort(compareCaseGroups)).toEqual([
      HOT_GROUP,
      '999',
      '2019',
      '2021',
      '10000',
      UNDATED_GROUP,
    ]);
  });

  it.each([HOT_GROUP, UNDATED_GROUP, '2020'])('holds %s equal to itself', (label) => {
    expect(compareCaseGroups(label, label)).toBe(0);
  });

  it('sorts missing values before every number', () => {
    expect([2021, null, 2019, null].sort(compareMissingFirst)).toEqual([null, null, 2019, 2021]);
  });
});

describe('list order and groups', () => {
  const cases = [
    summary({ id: 1, accident_date: '2021-01-01' }),
    summary({ id: 2, accident_date: '2019-06-01', is_priority: true }),
    summary({ id: 3, accident_date: null }),
    summary({ id: 4, accident_date: '2019-01-01' }),
    summary({ id: 5, accident_date: '2021-02-02', is_priority: true }),
  ];

  it('moves every hot case first and keeps the order received in each part', () => {
    expect(hotFirst(cases, []).map((c) => c.id)).toEqual([2, 5, 1, 3, 4]);
  });

  it('groups in group order, each group in list order', () => {
    expect(groupCases(cases, []).map((g) => [g.label, g.cases.map((c) => c.id)])).toEqual([
      [HOT_GROUP, [2, 5]],
      ['2019', [4]],
      ['2021', [1]],
      [UNDATED_GROUP, [3]],
    ]);
  });

  it('has no groups for no cases', () => {
    expect(groupCases([], [])).toEqual([]);
  });
});

describe('keepGroupOrder', () => {
  it.each([
    [[], [{ id: 'group', desc: false }]],
    [
      [{ id: 'county', desc: true }],
      [
        { id: 'group', desc: false },
        { id: 'county', desc: true },
      ],
    ],
    [
      [
        { id: 'docs', desc: false },
        { id: 'group', desc: true },
      ],
      [
        { id: 'group', desc: false },
        { id: 'docs', desc: false },
      ],
    ],
  ])('keeps the groups sorted first for %j', (sorting, expected) => {
    expect(keepGroupOrder(sorting, 'group')).toEqual(expected);
  });
});
