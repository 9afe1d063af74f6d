import {
  assignmentRoleLabel,
  caseEmployer,
  caseRecordCaption,
  caseSummaryCaption,
  defenseCounselLabel,
  latestIntelligenceAt,
  noteTagLabel,
  readCaseList,
  type CaseRecord,
} from './model';

const cases = [
  { id: 1, case_caption: 'A v. B' },
  { id: 2, case_caption: null, claimant_name: 'Luis Ortega' },
];

describe('readCaseList', () => {
  it.each<[string, unknown, unknown[]]>([
    ['a bare list', cases, cases],
    ['an object with cases', { cases, total: 2 }, cases],
    ['an object whose cases is not a list', { cases: { 1: cases[0] } }, []],
    ['an object without cases', { detail: 'odd' }, []],
    ['null', null, []],
    ['text', 'cases', []],
    ['a list with junk entries', [cases[0], null, 7, 'x', [1], cases[1]], cases],
  ])('%s', (_what, answer, expected) => {
    expect(readCaseList(answer)).toEqual(expected);
  });
});

describe('display captions', () => {
  it.each<[CaseRecord | null, string]>([
    [{ case_caption: 'ACME LLC V. BUILDERS CORP' }, 'Acme LLC v. Builders Corp.'],
    [{ case_caption: '', claim: { claimant_name: 'SEAN GALLAGHER' } }, 'Sean Gallagher'],
    [{ case_caption: null, claim: null }, 'Unknown'],
    [null, 'Unknown'],
  ])('record %j shows %j', (record, shown) => {
    expect(caseRecordCaption(record)).toBe(shown);
  });

  it('a list entry falls back to its claimant', () => {
    expect(caseSummaryCaption(cases[1])).toBe('Luis Ortega');
    expect(caseSummaryCaption({ id: 3 })).toBe('Unknown');
  });
});

describe('caseEmployer', () => {
  it.each<[CaseRecord, string | null]>([
    [{ plaintiff_employer: 'A', employer: 'B', claim: { plaintiff_employer: 'C' } }, 'A'],
    [{ plaintiff_employer: '', employer: 'B' }, 'B'],
    [{ employer: null, claim: { plaintiff_employer: 'C', employer: 'D' } }, 'C'],
    [{ claim: { plaintiff_employer: '', employer: 'D' } }, 'D'],
    [{ claim: null }, null],
  ])('%j → %j', (record, employer) => {
    expect(caseEmployer(record)).toBe(employer);
  });
});

describe('defenseCounselLabel', () => {
  it.each<[string, CaseRecord, string | null]>([
    [
      'distinct defense firms, first named',
      {
        current_counsel: [
          { role: 'defendant', counsel_firm_name: 'Firm A' },
          { role: 'plaintiff', counsel_firm_name: 'Firm B' },
          { role: 'third_party_defendant', counsel_firm_name: 'Firm A' },
          { role: 'third_party_defendant', counsel_firm_name: 'Firm C' },
        ],
      },
      'Firm A +1 more',
    ],
    ['one firm', { current_counsel: [{ role: 'defendant', counsel_firm_name: 'Firm A' }] }, 'Firm A'],
    [
      'no defense entry',
      { current_counsel: [{ role: 'plaintiff', counsel_firm_name: 'Firm B' }], defense_firm: 'Firm D' },
      'Firm D',
    ],
    [
      'an entry without a firm name',
      { current_counsel: [{ role: 'defendant', counsel_firm_name: '' }] },
      null,
    ],
    [
      'counsel that is not a list',
      { current_counsel: 'x' as unknown as CaseRecord['current_counsel'], defense_firm: 'F' },
      'F',
    ],
    ['nothing at all', {}, null],
  ])('%s', (_what, record, label) => {
    expect(defenseCounselLabel(record)).toBe(label);
  });
});

describe('latestIntelligenceAt', () => {
  it.each<[string, CaseRecord, string | null]>([
    [
      'the later of the two, as given',
      {
        document_intelligence: { last_analyzed_at: '2025-03-01T10:00:00Z' },
        case_briefing: { generated_at: '2025-03-02T09:00:00+00:00' },
      },
      '2025-03-02T09:00:00+00:00',
    ],
    [
      'a briefing time that does not parse is ignored',
      {
        document_intelligence: { last_analyzed_at: '2025-03-01T10:00:00Z' },
        case_briefing: { generated_at: 'soon' },
      },
      '2025-03-01T10:00:00Z',
    ],
    [
      'updated_at stands in for a missing analysis time',
      { document_intelligence: { updated_at: '2025-01-05T00:00:00Z' } },
      '2025-01-05T00:00:00Z',
    ],
    ['neither parses', { document_intelligence: { last_analyzed_at: 'x' }, case_briefing: null }, null],
    ['nothing there', {}, null],
  ])('%s', (_what, record, at) => {
    expect(latestIntelligenceAt(record)).toBe(at);
  });
});

describe('labels', () => {
  it.each([
    ['strategy', 'Strategy'],
    ['alert', 'Alert'],
  ])('note tag %s reads %s', (tag, label) => {
    expect(noteTagLabel(tag)).toBe(label);
  });

  it.each([
    ['lead', 'Lead'],
    ['assigned', 'Assigned'],
    ['case_admin', 'Case admin'],
    ['paralegal', 'paralegal'],
    ['toString', 'toString'],
  ])('assignment role %s reads %s', (role, label) => {
    expect(assignmentRoleLabel(role)).toBe(label);
  });
});
