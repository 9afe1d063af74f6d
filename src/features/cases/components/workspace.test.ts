import type { CaseSummary } from '../model';
import {
  cardDetailLine,
  caseCountLabel,
  caseGridRow,
  caseSubtitle,
  dateOfLossText,
  docCountText,
  hotToggleError,
  hotToggleText,
  matchesCardSearch,
  matchesQuickFilter,
  quickFilterWords,
  unreadCountOf,
  unreadTitle,
} from './workspace';

vi.mock('../../../lib/config', () => ({ hotCaseNameFragments: [] }));

const ortega: CaseSummary = {
  id: 7,
  case_caption: 'LUIS ORTEGA v. Hudson Yards Builders LLC',
  claimant_name: 'Luis Ortega',
  nyscef_index_number: '150123/2021',
  court: 'New York Supreme Court',
  county: 'New York',
  accident_date: '2020-03-05',
  operating_entity: 'Hudson Yards Builders LLC',
  doc_count: 12,
  is_priority: false,
};

describe('case text', () => {
  it.each<[Partial<CaseSummary>, string]>([
    [{}, '150123/2021 · New York Supreme Court'],
    [{ court: null }, '150123/2021 · New York'],
    [{ court: '  ', county: null }, '150123/2021'],
    [{ nyscef_index_number: null }, 'New York Supreme Court'],
    [{ nyscef_index_number: null, court: null, county: null }, ''],
  ])('subtitle of %j is %j', (fields, text) => {
    expect(caseSubtitle({ ...ortega, ...fields })).toBe(text);
  });

  it.each<[unknown, string | null]>([
    [1, '1 doc'],
    [12, '12 docs'],
    [0, null],
    [null, null],
    [undefined, null],
    [-2, null],
    ['12', null],
  ])('document count %j reads %j', (count, text) => {
    expect(docCountText(count)).toBe(text);
  });

  it.each<[unknown, string | null]>([
    ['2020-03-05', '03/05/2020'],
    ['2019-13-45', null],
    [null, null],
  ])('date of loss %j reads %j', (date, text) => {
    expect(dateOfLossText({ ...ortega, accident_date: date as string })).toBe(text);
  });

  it.each<[Partial<CaseSummary>, string]>([
    [{}, 'Hudson Yards Builders LLC · 03/05/2020 · 12 docs'],
    [{ accident_date: 'not a date', doc_count: 0 }, 'Hudson Yards Builders LLC'],
    [{ operating_entity: null, doc_count: 1 }, '03/05/2020 · 1 doc'],
  ])('card detail line of %j is %j', (fields, text) => {
    expect(cardDetailLine({ ...ortega, ...fields })).toBe(text);
  });
});

describe('unread counts', () => {
  it.each<[unknown, number]>([
    [{ '7': 3 }, 3],
    [{ '8': 3 }, 0],
    [{ '7': 0 }, 0],
    [{ '7': '3' }, 0],
    [{ '7': -1 }, 0],
    [undefined, 0],
    ['garbage', 0],
  ])('%j gives case 7 %i', (counts, n) => {
    expect(unreadCountOf(counts as Record<string, number>, 7)).toBe(n);
  });

  it.each([
    [1, '1 unread message'],
    [2, '2 unread messages'],
  ])('%i is titled %j', (n, title) => {
    expect(unreadTitle(n)).toBe(title);
  });
});

describe('the header count', () => {
  it.each([
    [0, '0'],
    [72, '72'],
    [499, '499'],
    [500, '500+'],
  ])('%i cases read with a limit of 500 show %j', (count, label) => {
    expect(caseCountLabel(count, 500)).toBe(label);
  });
});

describe('hot toggle text', () => {
  it.each([
    [true, 'Relegate Ortega v. X from hot cases', 'Relegate back to its year of loss'],
    [false, 'Raise Ortega v. X to hot cases', 'Raise to hot cases'],
  ])('for a case that is hot: %s', (hot, label, title) => {
    expect(hotToggleText(hot, 'Ortega v. X')).toEqual({ label, title });
  });

  it.each([
    [
      true,
      new Error('Your role does not allow changes'),
      'Could not raise Ortega v. X: Your role does not allow changes',
    ],
    [false, new Error('Case update error: 500'), 'Could not relegate Ortega v. X: Case update error: 500'],
  ])('a failure to make it hot=%s reads as a line', (toHot, error, line) => {
    expect(hotToggleError(toHot, 'Ortega v. X', error)).toBe(line);
  });
});

describe('filters', () => {
  it.each([
    ['', true],
    ['   ', true],
    ['  ortega ', true],
    ['HUDSON', true],
    ['150123', true],
    ['supreme court', true],
    ['new york', true],
    ['2020', false],
    ['ortega hudson', false],
  ])('the card list keeps the case for %j: %s', (search, kept) => {
    expect(matchesCardSearch(ortega, search)).toBe(kept);
  });

  const row = caseGridRow(ortega);
  it.each([
    ['ortega', true],
    ['Ortega 2020', true],
    ['hudson 03/05/2020', true],
    ['12 docs', true],
    ['150123', true],
    ['ortega 2022', false],
    ['supreme', false],
  ])('the quick filter keeps the row for %j: %s', (text, kept) => {
    expect(matchesQuickFilter(row, quickFilterWords(text))).toBe(kept);
  });

  it('reads the grid row once: display caption, sort values and missing parts', () => {
    expect(row).toMatchObject({
      id: 7,
      caption: 'Luis Ortega v. Hudson Yards Builders LLC',
      group: '2020',
      year: 2020,
      lossText: '03/05/2020',
      docCount: 12,
      caseValue: 'Luis Ortega v. Hudson Yards Builders LLC Luis Ortega 150123/2021',
    });
    expect(caseGridRow({ id: 9, accident_date: '2019-13-45', doc_count: 0 })).toMatchObject({
      caption: 'Unknown',
      group: 'Date of loss not extracted',
      year: null,
      lossTime: null,
      lossText: null,
      defendant: null,
      docs: null,
    });
  });
});
