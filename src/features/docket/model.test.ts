import {
  docketEntryTitle,
  formatDocketDate,
  looksLikeDocketDocument,
  mirrorCounts,
  needsCourtOrder,
  nextPollDelay,
  readDocketRecord,
  relatedSourceLabel,
  relatedSources,
  statusTone,
  type DocketEntry,
} from './model';

const entry = (fields: Partial<DocketEntry> = {}): DocketEntry => ({ id: 1, ...fields });

describe('docket records', () => {
  it.each([
    ['a list', [{ id: 1 }], null],
    ['null', null, null],
    ['text', 'docket', null],
  ])('reads %s as no record', (_, answer, expected) => {
    expect(readDocketRecord(answer)).toBe(expected);
  });

  it('keeps only entries with an id of their own, and a missing list as none', () => {
    expect(
      readDocketRecord({ case_id: 3, entries: [{ id: 4 }, { id: '5' }, null, { name: 'x' }] }),
    ).toMatchObject({
      case_id: 3,
      entries: [{ id: 4 }],
    });
    expect(readDocketRecord({ case_id: 3 })?.entries).toEqual([]);
  });
});

describe('entry helpers', () => {
  it.each([
    [{ document_name: 'Summons', document_description: 'd', entry_text: 't' }, 'Summons'],
    [
      { document_name: '  ', document_description: 'Filed by plaintiff', entry_text: 't' },
      'Filed by plaintiff',
    ],
    [{ entry_text: '3. Conference held' }, '3. Conference held'],
    [{}, 'this docket document'],
  ])('titles %j as %s', (fields, title) => {
    expect(docketEntryTitle(entry(fields))).toBe(title);
  });

  it.each([
    [{ requires_unicourt_order: true }, true],
    [{ acquisition_mode: 'order' }, true],
    [{ acquisition_mode: 'download', requires_unicourt_order: false }, false],
    [{}, false],
  ])('needs a court order for %j: %s', (fields, expected) => {
    expect(needsCourtOrder(entry(fields))).toBe(expected);
  });

  it.each([
    [{ entry_text: 'Notice of Motion for summary judgment' }, true],
    [{ document_name: 'PRELIMINARY CONFERENCE ORDER' }, true],
    // Inside another word too.
    [{ entry_text: 'Counter-Affirmations received' }, true],
    [{ document_description: 'Bill Of Particulars served' }, true],
    [{ entry_text: 'Conference held before the court' }, false],
    [{}, false],
  ])('reads %j as a document: %s', (fields, expected) => {
    expect(looksLikeDocketDocument(entry(fields))).toBe(expected);
  });

  it.each([
    ['2024-03-05', '03/05/2024'],
    ['2024-12-31', '12/31/2024'],
    ['2024-02-31', '—'],
    ['not a date', '—'],
    ['', '—'],
    [null, '—'],
    [undefined, '—'],
  ])('formats the date %j as %s', (value, text) => {
    expect(formatDocketDate(value)).toBe(text);
  });

  it.each([
    ['acquired', 'green'],
    ['queued', 'accent'],
    ['fetching', 'accent'],
    ['storing', 'accent'],
    ['failed', 'red'],
    ['quota_blocked', 'red'],
    ['needs_review', 'neutral'],
  ])('gives %s the %s tone', (status, tone) => {
    expect(statusTone(status)).toBe(tone);
  });
});

describe('poll waits', () => {
  it.each([
    [0, false, 5000],
    [1, false, 10000],
    [2, false, 15000],
    [5, false, 30000],
    [8, false, 30000],
    [0, true, 3500],
    [1, true, 7000],
    [5, true, 21000],
    [9, true, 30000],
  ])('after %i failures (fast %s) waits %i ms', (failures, fast, wait) => {
    expect(nextPollDelay(failures, fast)).toBe(wait);
  });
});

describe('related sources', () => {
  const related = (fields: Partial<DocketEntry>) => entry({ source_is_primary: false, ...fields });

  it('lists each source once, in order of first appearance, as its last entry names it', () => {
    const entries = [
      related({ source_case_number: '150/2023-A', source_caption: 'Old caption' }),
      entry({ source_is_primary: true, source_case_number: 'primary' }),
      related({ unicourt_case_id: 'UC-9', source_caption: 'By UniCourt id' }),
      // Not exactly false: not related.
      entry({ source_is_primary: null, source_case_number: 'unknown' }),
      related({ source_case_number: '150/2023-A', source_caption: 'New caption' }),
    ];
    expect(relatedSources(entries)).toEqual([
      { index: '150/2023-A', caption: 'New caption' },
      { index: null, caption: 'By UniCourt id' },
    ]);
  });

  it.each([
    [{ index: '150/2023-A', caption: 'Ortega v. Atlas' }, '150/2023-A (Ortega v. Atlas)'],
    [{ index: '150/2023-A', caption: null }, '150/2023-A'],
    [{ index: null, caption: 'Ortega v. Atlas' }, 'Ortega v. Atlas'],
    [{ index: null, caption: null }, 'a related source'],
  ])('labels %j as %s', (source, label) => {
    expect(relatedSourceLabel(source)).toBe(label);
  });
});

it('counts from the entries what the summary does not give', () => {
  const record = readDocketRecord({
    summary: { total: 9, events: null },
    entries: [
      { id: 1, entry_kind: 'event' },
      { id: 2, entry_kind: 'document', acquisition_status: 'acquired' },
      { id: 3, entry_kind: 'document' },
    ],
  })!;
  expect(mirrorCounts(record)).toEqual({ total: 9, documents: 2, events: 1, acquired: 1 });
});
