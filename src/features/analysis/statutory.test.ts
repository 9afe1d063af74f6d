import {
  NOT_BOUND,
  STATUTORY_SECTIONS,
  analysisVenue,
  evidenceBadge,
  expandsSection2401,
  judgeAnalysis,
  passageCitation,
  sectionSummary,
} from './statutory';

describe('the sections and their badges', () => {
  it('lists the five sections in display order', () => {
    expect(STATUTORY_SECTIONS.map((s) => s.key)).toEqual(['240(1)', '240(2)', '240(3)', '241(6)', '200']);
  });

  it.each([
    ['evidence_present', ' Evidence Present', 'check', 'positive'],
    ['disputed', ' Record Disputed', 'alert', 'warning'],
    ['insufficient_proof', 'Insufficient Proof', null, 'neutral'],
    ['not_applicable', 'Not Implicated', null, 'muted'],
    ['pending', 'Pending Record Data', null, 'faint'],
    ['toString', 'Pending Record Data', null, 'faint'],
    [undefined, 'Pending Record Data', null, 'faint'],
    [42, 'Pending Record Data', null, 'faint'],
  ])('%j shows %j', (state, label, mark, tone) => {
    expect(evidenceBadge(state)).toEqual({ label, mark, tone });
  });
});

describe('judgeAnalysis', () => {
  const analysis = { case_id: '42', record_status_summary: 'Two documents.' };
  it.each([
    ['the case id as text', analysis, { kind: 'loaded', analysis }],
    ['no answer', null, { kind: 'loaded', analysis: null }],
    ['the case id as a number', { ...analysis, case_id: 42 }, { kind: 'failed', message: NOT_BOUND }],
    ['a leading zero', { ...analysis, case_id: '042' }, { kind: 'failed', message: NOT_BOUND }],
    ['another case', { ...analysis, case_id: '43' }, { kind: 'failed', message: NOT_BOUND }],
    ['no case id', { record_status_summary: 'x' }, { kind: 'failed', message: NOT_BOUND }],
    ['a list', [analysis], { kind: 'failed', message: NOT_BOUND }],
  ])('an answer with %s', (_, answer, expected) => {
    expect(judgeAnalysis(answer, 42)).toEqual(expected);
  });
});

describe('what the card shows', () => {
  it.each([
    ['the venue given', 'Kings Supreme Court', 'Bronx Supreme Court', 'Kings Supreme Court'],
    ['the benchmark venue without one', '', 'Bronx Supreme Court', 'Bronx Supreme Court'],
    ['a fallback without either', null, '', 'Venue-aware Analysis'],
  ])('names %s', (_, venueName, benchmark, expected) => {
    expect(analysisVenue(venueName, { benchmark_venue: benchmark })).toBe(expected);
  });

  it.each([
    [{ factual_summary: 'Facts.', explanation: 'Why.' }, 'Facts.'],
    [{ factual_summary: ' ', explanation: 'Why.' }, 'Why.'],
    [null, null],
  ])('summarises %j as %j', (result, expected) => {
    expect(sectionSummary(result)).toBe(expected);
  });

  it.each([
    [{ section_240_1_result: { evidence_state: 'evidence_present' } }, true],
    [{ section_240_1_result: { evidence_state: 'disputed' } }, false],
    [{}, false],
    [null, false],
  ])('opens §240(1) on loading %j: %s', (analysis, expected) => {
    expect(expandsSection2401(analysis)).toBe(expected);
  });

  it('opens a passage with its quote as the text to find, keeping its own fields', () => {
    const passage = {
      passage_id: 'p-1',
      document_id: 7,
      citation_text: 'Complaint, p. 2',
      verbatim_quote: 'fell',
      page: 2,
    };
    expect(passageCitation(passage)).toEqual({ ...passage, quote: 'fell', passage: 'fell', snippet: 'fell' });
    const bare = { passage_id: 'p-2', document_id: 7, snippet: 'as sent' };
    expect(passageCitation(bare)).toEqual(bare);
  });
});
