import { sortGridRows } from './gridSort';
import { caseGridRow } from './workspace';
import type { CaseSummary } from '../model';

vi.mock('../../../lib/config', () => ({ hotCaseNameFragments: [] }));

const row = (fields: CaseSummary) => caseGridRow(fields);
const ids = (rows: { id: number }[]) => rows.map((r) => r.id);

const ROWS = [
  row({ id: 1, accident_date: '2021-05-01', operating_entity: 'Beta LLC', doc_count: 4 }),
  row({ id: 2, accident_date: '2019-13-45', operating_entity: 'alpha Corp', doc_count: null }),
  row({ id: 3, accident_date: '2021-02-01', is_priority: true, operating_entity: null, doc_count: 9 }),
  row({ id: 4, accident_date: '2019-07-01', operating_entity: 'Gamma Inc.', doc_count: 1 }),
  row({ id: 5, accident_date: '2021-05-01', operating_entity: 'Beta LLC', doc_count: 4 }),
  row({ id: 6, accident_date: null, is_priority: true, doc_count: 2 }),
  row({ id: 7, accident_date: '2019-01-31', operating_entity: 'alpha Corp', doc_count: 0 }),
];

const INITIAL = [
  { id: 'group', desc: false },
  { id: 'policyYear', desc: false },
  { id: 'dateOfLoss', desc: false },
];

describe('sortGridRows', () => {
  it.each<[string, { id: string; desc: boolean }[], number[]]>([
    [
      'the initial order: group, year, date; missing first; ties as they came',
      INITIAL,
      [6, 3, 7, 4, 1, 5, 2],
    ],
    [
      'groups, then the defendant, ignoring case, missing first',
      [INITIAL[0]!, { id: 'defendant', desc: false }],
      [3, 6, 7, 4, 1, 5, 2],
    ],
    ['groups, then documents descending', [INITIAL[0]!, { id: 'docs', desc: true }], [3, 6, 4, 7, 1, 5, 2]],
    ['the defendant alone', [{ id: 'defendant', desc: false }], [3, 6, 2, 7, 1, 5, 4]],
    ['nothing to sort by', [], [1, 2, 3, 4, 5, 6, 7]],
    ['an unknown column', [{ id: 'nope', desc: false }], [1, 2, 3, 4, 5, 6, 7]],
  ])('%s', (_name, sorting, expected) => {
    expect(ids(sortGridRows(ROWS, sorting))).toEqual(expected);
  });

  it('leaves the rows it was given in their order', () => {
    sortGridRows(ROWS, INITIAL);
    expect(ids(ROWS)).toEqual([1, 2, 3, 4, 5, 6, 7]);
  });
});
