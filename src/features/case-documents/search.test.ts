import type { CaseDocument } from '../documents';
import { filterDocuments } from './search';

const docs: CaseDocument[] = [
  { document_id: 112, filename: 'Site Accident Report.pdf', document_type: 'accident_report' },
  { document_id: 7, original_filename: 'Letter to carrier.pdf', ai_doc_class: 'tender_letter' },
  { id: 40, filename: 'scan.pdf', lex_subtype: 'osha_citation' },
  { document_id: 9, filename: 'Summons.pdf', document_type: 'summons_with_notice' },
];
const ids = (list: CaseDocument[]) => list.map((d) => d.document_id ?? d.id);

describe('filterDocuments', () => {
  it.each<[string, string, unknown[]]>([
    ['an empty query keeps every document', '', [112, 7, 40, 9]],
    ['a query of blanks keeps every document', '   ', [112, 7, 40, 9]],
    ['the name, in any case', 'ACCIDENT', [112]],
    ['the uploaded name when there is no stored one', 'carrier', [7]],
    ['the type label of the classifier’s type', 'tender letter', [7]],
    ['the type key', 'summons_with', [9]],
    ['the second classifier’s label', 'osha', [40]],
    ['part of an id', '12', [112]],
    ['the other id field', '40', [40]],
    ['the query is trimmed first', '  summons ', [9]],
    ['nothing matches', 'deposition', []],
  ])('%s', (_case, query, expected) => {
    expect(ids(filterDocuments(docs, query))).toEqual(expected);
  });

  it('searches a document given again with a changed field by its new fields', () => {
    expect(ids(filterDocuments(docs, 'accident'))).toEqual([112]);
    const renamed = [{ ...docs[0]!, filename: 'Incident log.pdf' }];
    expect(ids(filterDocuments(renamed, 'accident'))).toEqual([112]);
    expect(ids(filterDocuments(renamed, 'incident log'))).toEqual([112]);
  });
});
