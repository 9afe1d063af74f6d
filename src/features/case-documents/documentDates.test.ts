import { dateCellText, tableDate } from './documentDates';

describe('tableDate', () => {
  it.each([
    ['2024-03-05', '2024-03-05'],
    ['2024-03-05T23:30:00-05:00', '2024-03-05'],
    ['03/05/2024', '—'],
    ['', '—'],
    [null, '—'],
    [20240305, '—'],
  ])('%j → %s', (value, shown) => expect(tableDate(value)).toBe(shown));
});

describe('dateCellText', () => {
  it.each([
    [
      'the document’s own date with its intake',
      { document_date: '2024-03-05', created_at: '2024-04-01T12:00:00' },
      { kind: 'dated', date: '03/05/2024', ingested: '04/01/2024' },
    ],
    [
      'a date without an intake',
      { document_date: '2024-03-05' },
      { kind: 'dated', date: '03/05/2024', ingested: null },
    ],
    [
      'the intake alone',
      { document_date: null, created_at: '2024-04-01T12:00:00' },
      { kind: 'ingested', ingested: '04/01/2024' },
    ],
    ['a date that is no calendar day', { document_date: '2024-02-31', created_at: 'soon' }, { kind: 'none' }],
  ])('%s', (_case, doc, cell) => expect(dateCellText(doc)).toEqual(cell));
});
