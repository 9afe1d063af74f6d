import type { CaseDocument } from '../documents';
import { folderGroups, timelineSections, toTimelineItems } from './listing';

describe('folderGroups', () => {
  const docs: CaseDocument[] = [
    { document_id: 1, document_type: 'medical_record', created_at: '2024-01-02T10:00:00Z' },
    { document_id: 2, document_type: 'summons_with_notice', created_at: '2024-03-01T10:00:00Z' },
    { document_id: 3, document_type: 'medical_record', created_at: '2024-05-09T10:00:00Z' },
    { document_id: 4, document_type: 'medical_record' },
    { document_id: 5, document_type: 'junk', lex_subtype: 'summons_with_notice' },
  ];

  it('files documents by family, folders by label, the newest intake first', () => {
    const groups = folderGroups(docs);
    expect(groups.map((g) => [g.label, g.docs.map((d) => d.document_id)])).toEqual([
      ['Commencement', [2, 5]],
      ['Medical Records', [3, 1, 4]],
    ]);
    expect(groups[0]!.color).toMatch(/^#|^var\(|^rgb/);
  });
});

describe('timeline', () => {
  const docs: CaseDocument[] = [
    { document_id: 10, document_date: '2024-03-05' },
    { document_id: 9, document_date: '2024-03-05' },
    { document_id: 3, document_date: '2023-12-31' },
    { document_id: 4 },
    { id: 5, document_date: '' },
  ];

  it('orders dated items by date, ties by key as text, and keeps the undated apart', () => {
    const { dated, undated } = timelineSections(toTimelineItems(docs, (d) => d.document_id ?? d.id));
    expect(dated.map((i) => i.key)).toEqual(['doc-3', 'doc-10', 'doc-9']);
    expect(undated.map((i) => [i.key, i.content])).toEqual([
      ['doc-4', 4],
      ['doc-5', 5],
    ]);
  });
});
