import type { CaseSummary } from '../cases';
import { caseCountLabel, filterRailCases, railVenue } from './rail';

const summary = (fields: Partial<CaseSummary>): CaseSummary => ({ id: 1, ...fields });

describe('the rail’s count label', () => {
  it.each<[Partial<CaseSummary>, string, boolean, string | null]>([
    [{ doc_count: 3, docket_entry_count: 10 }, '3 acquired · 10 docket', false, null],
    [
      { doc_count: 3, docket_entry_count: null, last_docket_count: 10 },
      '3 acquired · 10 docket',
      false,
      null,
    ],
    [{ doc_count: 12, docket_entry_count: 10 }, '12 docs', false, null],
    [{ doc_count: 4 }, '4 docs', false, null],
    [
      { doc_count: 0, docket_entry_count: 0, defense_firm: 'Pellman Reyes' },
      'Awaiting records',
      true,
      'Awaiting records — Pellman Reyes',
    ],
    [{}, 'Awaiting records', true, null],
    [{ docket_entry_count: 2 }, '0 acquired · 2 docket', false, null],
  ])('%j gives %s', (fields, text, awaiting, title) => {
    expect(caseCountLabel(summary(fields))).toEqual({ text, awaiting, title });
  });
});

describe('the rail’s venue and filter', () => {
  it.each<[Partial<CaseSummary>, string]>([
    [{ county: 'Kings', defense_firm: 'Firm' }, 'Kings'],
    [{ county: '', defense_firm: 'Firm' }, 'Firm'],
    [{}, 'Venue not on file'],
  ])('%j shows the venue %s', (fields, venue) => {
    expect(railVenue(summary(fields))).toBe(venue);
  });

  const cases = [
    summary({ id: 1, case_caption: 'ORTIZ v. Skyline Builders' }),
    summary({ id: 2, case_caption: null, claimant_name: 'Maria Ortega' }),
    summary({ id: 3, case_caption: 'Chen v. Harbor Crane' }),
  ];

  it.each<[string, number[]]>([
    ['', [1, 2, 3]],
    ['  ort ', [1, 2]],
    ['CRANE', [3]],
    ['skyline builders v.', []],
  ])('the filter %j keeps %j', (filter, ids) => {
    expect(filterRailCases(cases, filter).map((c) => c.id)).toEqual(ids);
  });
});
