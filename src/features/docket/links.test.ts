import {
  countEntries,
  formatCandidateDate,
  groupCandidatesByDocument,
  isStaleLinkError,
  readCandidates,
  sameCandidate,
  sameLinkTarget,
  tierLabel,
  type DocketLinkCandidate,
} from './links';

const candidate = (fields: Partial<DocketLinkCandidate> = {}): DocketLinkCandidate => ({
  docket_entry_id: 10,
  document_id: 100,
  ...fields,
});

it.each([
  ['This docket entry changed — refresh and try again.', true],
  ['Docket entry NOT FOUND', true],
  ['Please Refresh', true],
  ['The candidate no longer exists', true],
  ['document_id must name a document of this case', false],
  ['Docket link error: 500', false],
])('reads "%s" as stale: %s', (message, stale) => {
  expect(isStaleLinkError(new Error(message))).toBe(stale);
});

it.each([
  ['equal keys', { candidate_key: 'a' }, { candidate_key: 'a', docket_entry_id: 11 }, true],
  ['different keys on the same row', { candidate_key: 'a' }, { candidate_key: 'b' }, false],
  ['one key missing, same row and document', { candidate_key: 'a' }, {}, true],
  ['no keys, another row', {}, { docket_entry_id: 11 }, false],
])('takes candidates with %s as the same: %s', (_, a, b, same) => {
  expect(sameCandidate(candidate(a), candidate(b))).toBe(same);
});

describe('sameLinkTarget', () => {
  const old = candidate({
    docket_number: 7,
    docket_title: 'VERIFIED ANSWER',
    docket_filed_date: '2024-03-05',
    unicourt_document_id: 'UCD-1',
  });
  it.each([
    ['a renumbered row', { docket_entry_id: 99 }, true],
    ['the number as text', { docket_entry_id: 99, docket_number: '7' }, true],
    ['a field only one side has', { source_case_number: '150/2023-A' }, true],
    ['another document', { document_id: 101 }, false],
    ['another docket number', { docket_number: 8 }, false],
    ['another title', { docket_title: 'VERIFIED BILL OF PARTICULARS' }, false],
    ['another filing date', { docket_filed_date: '2024-03-06' }, false],
  ])('holds for %s: %s', (_, change, same) => {
    expect(sameLinkTarget({ ...old, ...change }, old)).toBe(same);
  });

  it('needs both candidates', () => {
    expect(sameLinkTarget(null, old)).toBe(false);
  });
});

it('groups candidates by document in order of first appearance', () => {
  const groups = groupCandidatesByDocument([
    candidate({ docket_entry_id: 1, document_id: 5, document_filename: 'answer.pdf' }),
    candidate({ docket_entry_id: 2, document_id: 6 }),
    candidate({ docket_entry_id: 3, document_id: 5, document_filename: 'other name.pdf' }),
  ]);
  expect(
    groups.map((g) => [g.document_id, g.document_filename, g.rows.map((r) => r.docket_entry_id)]),
  ).toEqual([
    [5, 'answer.pdf', [1, 3]],
    [6, undefined, [2]],
  ]);
});

it('reads only candidates that name a row and a document', () => {
  expect(readCandidates({ candidates: [candidate(), { docket_entry_id: 3 }, { document_id: 4 }] })).toEqual([
    candidate(),
  ]);
  expect(readCandidates({ candidates: 'none' })).toEqual([]);
  expect(readCandidates([candidate()])).toEqual([]);
});

it.each([
  ['2024-03-05', '03/05/2024'],
  [null, 'Date unavailable'],
  ['', 'Date unavailable'],
  ['March 2024', 'March 2024'],
])('formats the candidate date %j as %s', (value, text) => {
  expect(formatCandidateDate(value)).toBe(text);
});

it.each([
  ['source_id', 'Exact UniCourt document'],
  ['title+date', 'Title and filing date agree'],
  ['new_tier', 'new_tier'],
  ['toString', 'toString'],
])('labels the tier %s as %s', (tier, label) => {
  expect(tierLabel(tier)).toBe(label);
});

it.each([
  [1, '1 entry'],
  [2, '2 entries'],
  [0, '0 entries'],
])('counts %i as %s', (n, text) => {
  expect(countEntries(n)).toBe(text);
});
