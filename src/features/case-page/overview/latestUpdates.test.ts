import type { CaseRecord } from '../../cases';
import type { CaseDocument } from '../../documents';
import { buildLatestUpdates, countText } from './latestUpdates';

const doc = (id: number, created_at: string | null, flags: Partial<CaseDocument> = {}): CaseDocument => ({
  document_id: id,
  filename: `doc-${id}.pdf`,
  created_at,
  ...flags,
});

const rows = (record: CaseRecord, newSince: Parameters<typeof buildLatestUpdates>[1] = null) =>
  buildLatestUpdates(record, newSince, 'en-US');
const row = (record: CaseRecord, label: string, newSince?: Parameters<typeof buildLatestUpdates>[1]) =>
  rows(record, newSince).find((r) => r.label === label);

describe('countText', () => {
  it.each([
    [1, 'document', '1 document'],
    [0, 'document', '0 documents'],
    [1234, 'document', '1,234 documents'],
    [2, 'new document', '2 new documents'],
  ])('%i %s', (n, word, text) => {
    expect(countText(n, word, 'en-US')).toBe(text);
  });
});

describe('buildLatestUpdates', () => {
  it('has no intake day and no "Case ingested" row without a dated document', () => {
    const labels = rows({ documents: [doc(1, null), doc(2, 'garbled')] }).map((r) => r.label);
    expect(labels).toEqual(['Latest document intake', 'Intelligence freshness', 'Search readiness']);
    expect(row({ documents: [] }, 'Latest document intake')).toMatchObject({
      value: 'No documents ingested yet',
      detail: 'This will update when documents are added to the case.',
    });
  });

  it('attaches the documents of the newest UTC day and counts everything on file', () => {
    const documents = [
      doc(1, '2026-03-01T10:00:00Z'),
      ...[2, 3, 4, 5, 6].map((id) => doc(id, `2026-03-09T0${id}:00:00Z`)),
      doc(7, null),
    ];
    const intake = row({ documents }, 'Latest document intake')!;
    expect(intake.detail).toBe('5 documents ingested Mar 9, 2026');
    expect(intake.documents.map((d) => d.document_id)).toEqual([2, 3, 4, 5, 6]);
    expect(row({ documents }, 'Case ingested')).toMatchObject({ detail: '7 documents currently on file' });
    expect(row({ documents: [doc(1, '2026-03-01T10:00:00Z')] }, 'Case ingested')!.detail).toBe(
      '1 document currently on file',
    );
  });

  it('counts analysed, indexed and extracted documents', () => {
    const documents = [
      doc(1, null, { has_intelligence: true, has_chunks: true, text_extracted: true }),
      doc(2, null, { has_chunks: true, text_extracted: true }),
    ];
    expect(row({ documents }, 'Intelligence freshness')).toMatchObject({
      value: 'Intelligence not run',
      detail: '1 document analyzed',
    });
    expect(row({ documents }, 'Search readiness')).toMatchObject({
      value: '2 documents indexed for chat',
      detail: '2 documents text extracted',
    });
    expect(row({ documents: [doc(3, null)] }, 'Intelligence freshness')!.detail).toBe(
      'Document intelligence has not produced analyzed-document counts yet.',
    );
  });

  it.each<[string, Parameters<typeof buildLatestUpdates>[1], string | null]>([
    [
      'new documents since the briefing',
      { has_briefing: true, count: 3, since: '2026-07-07T02:39:40Z' },
      'Since Jul 7, 2026',
    ],
    ['a count given as text', { has_briefing: true, count: '2' as never, since: null }, null],
    ['no new documents', { has_briefing: true, count: 0, since: '2026-07-07T02:39:40Z' }, 'absent'],
    ['no briefing at all', { has_briefing: false, count: 9, since: null }, 'absent'],
  ])('shows the briefing rows for %s', (_, newSince, detail) => {
    const record: CaseRecord = { documents: [], case_briefing: { generated_at: '2026-07-07T02:39:40Z' } };
    expect(row(record, 'Briefing')).toMatchObject({ value: 'Generated Jul 7, 2026' });
    const since = row(record, 'Since last briefing', newSince);
    if (detail === 'absent') expect(since).toBeUndefined();
    else
      expect(since).toMatchObject({
        accent: true,
        detail,
        value: expect.stringMatching(/new documents? after briefing$/),
      });
  });
});
