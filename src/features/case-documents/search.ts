// The documents tab's search: a document matches when the query is part of its name, its
// type (label or key), the second classifier's label or its id.
import { displayTypeKey, lexLabel, typeLabel, type CaseDocument } from '../documents';

// What a record is searched by, worked out once per record: the tab filters the same list
// on every keystroke, and a case may hold thousands of documents.
const searchTexts = new WeakMap<CaseDocument, readonly string[]>();

function textsOf(doc: CaseDocument): readonly string[] {
  let texts = searchTexts.get(doc);
  if (texts) return texts;
  const name = doc.filename ?? doc.original_filename ?? '';
  const id = doc.document_id ?? doc.id;
  texts = [
    String(name).toLowerCase(),
    typeLabel(displayTypeKey(doc)).toLowerCase(),
    typeof doc.document_type === 'string' ? doc.document_type.toLowerCase() : '',
    lexLabel(doc)?.toLowerCase() ?? '',
    id === null || id === undefined ? '' : String(id),
  ].filter(Boolean);
  searchTexts.set(doc, texts);
  return texts;
}

/** The query trimmed and lower-cased; "" keeps every document. */
export function normalizeQuery(query: string): string {
  return query.trim().toLowerCase();
}

export function filterDocuments(docs: readonly CaseDocument[], query: string): CaseDocument[] {
  const wanted = normalizeQuery(query);
  if (!wanted) return [...docs];
  return docs.filter((doc) => textsOf(doc).some((text) => text.includes(wanted)));
}
