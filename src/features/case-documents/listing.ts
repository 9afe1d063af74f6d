// How the three list views order the documents: folders by family, a timeline by the
// documents' own dates, and the table's sortable columns.
import {
  displayTypeKey,
  docFamily,
  familyColor,
  familyLabel,
  typeLabel,
  type CaseDocument,
  type DocumentFamilyKey,
} from '../documents';

export const DOCS_VIEWS = Object.freeze(['folders', 'timeline', 'list', 'intake'] as const);

export type DocumentsView = (typeof DOCS_VIEWS)[number];

export const DOCUMENTS_VIEW_LABELS: readonly (readonly [DocumentsView, string])[] = Object.freeze([
  ['folders', 'Folders'],
  ['timeline', 'Timeline'],
  ['list', 'Table'],
  ['intake', 'Intake'],
] as const);

export const collator = new Intl.Collator();

const textOf = (value: unknown): string => (typeof value === 'string' ? value : '');

export interface FolderGroup {
  family: DocumentFamilyKey;
  label: string;
  color: string;
  docs: CaseDocument[];
}

// The family of each record, worked out once: the folders are regrouped on every keystroke.
const families = new WeakMap<CaseDocument, DocumentFamilyKey>();

function familyOf(doc: CaseDocument): DocumentFamilyKey {
  let family = families.get(doc);
  if (family === undefined) {
    family = docFamily(doc);
    families.set(doc, family);
  }
  return family;
}

/** One folder per family, by label; inside, the newest intake first. */
export function folderGroups(docs: readonly CaseDocument[]): FolderGroup[] {
  const groups = new Map<DocumentFamilyKey, CaseDocument[]>();
  for (const doc of docs) {
    const family = familyOf(doc);
    const group = groups.get(family);
    if (group) group.push(doc);
    else groups.set(family, [doc]);
  }
  return [...groups]
    .map(([family, members]) => ({
      family,
      label: familyLabel(family),
      color: familyColor(family),
      // Compared as text, as the backend writes every timestamp the same way.
      docs: members.sort((a, b) => {
        const [x, y] = [textOf(a.created_at), textOf(b.created_at)];
        return x < y ? 1 : x > y ? -1 : 0;
      }),
    }))
    .sort((a, b) => collator.compare(a.label, b.label));
}

export interface TimelineItem<T> {
  key: string;
  date: string | null;
  content: T;
}

/** Each document as a timeline item, keyed "doc-<id>" and dated by its own date. */
export function toTimelineItems<T>(
  docs: readonly CaseDocument[],
  renderRow: (doc: CaseDocument) => T,
): TimelineItem<T>[] {
  return docs.map((doc) => ({
    key: `doc-${String(doc.document_id ?? doc.id)}`,
    date: typeof doc.document_date === 'string' && doc.document_date !== '' ? doc.document_date : null,
    content: renderRow(doc),
  }));
}

/** The dated items, oldest first (ties by key), and the undated ones as they came. */
export function timelineSections<T>(items: readonly TimelineItem<T>[]): {
  dated: TimelineItem<T>[];
  undated: TimelineItem<T>[];
} {
  const byText = (x: string, y: string) => (x < y ? -1 : x > y ? 1 : 0);
  const dated = items
    .filter((item) => item.date !== null)
    .sort((a, b) => byText(a.date!, b.date!) || byText(a.key, b.key));
  return { dated, undated: items.filter((item) => item.date === null) };
}

// ---- The table ----

/** The table's type: the confirmed type, else `document_type` (the classifier's guess is not shown). */
export function tableTypeLabel(doc: CaseDocument): string {
  return typeLabel(doc.confirmed_document_type || doc.document_type || 'unknown');
}

export type DocumentTableKey =
  'filename' | 'document_type' | 'document_date' | 'created_at' | 'page_count' | 'source';

export interface DocumentTableColumn {
  key: DocumentTableKey;
  header: string;
  /** What the column sorts by: numbers by difference, text in the locale's order. */
  sortValue: (doc: CaseDocument) => string | number;
  numeric: boolean;
}

export const DOCUMENT_TABLE_COLUMNS: readonly DocumentTableColumn[] = Object.freeze([
  { key: 'filename', header: 'Name', sortValue: (d) => textOf(d.filename), numeric: false },
  { key: 'document_type', header: 'Type', sortValue: (d) => tableTypeLabel(d), numeric: false },
  { key: 'document_date', header: 'Doc date', sortValue: (d) => textOf(d.document_date), numeric: false },
  { key: 'created_at', header: 'Ingested', sortValue: (d) => textOf(d.created_at), numeric: false },
  {
    key: 'page_count',
    header: 'Pages',
    sortValue: (d) => (typeof d.page_count === 'number' ? d.page_count : -1),
    numeric: true,
  },
  { key: 'source', header: 'Source', sortValue: (d) => textOf(d.source), numeric: false },
]);

/** The type label a row shows: the confirmed type, else `document_type`, else `ai_doc_class`. */
export function rowTypeLabel(doc: CaseDocument): string {
  return typeLabel(displayTypeKey(doc));
}
