// The case document record: one entry of a case's `documents`, as the backend builds it.
// Every field may be missing; the client only reads these records.
import type { OperationalState } from './operationalState';

export type DocumentSource = 'NYSCEF' | 'L_Drive' | 'Manual_Upload' | 'Google_Drive';

export const DOCUMENT_SOURCE_LABELS: Readonly<Record<DocumentSource, string>> = Object.freeze({
  NYSCEF: 'NYSCEF',
  L_Drive: 'L Drive',
  Manual_Upload: 'Upload',
  Google_Drive: 'Google Drive',
});

/** The label of a known source; any other value as it comes. */
export function documentSourceLabel(source: unknown): string | null {
  if (typeof source !== 'string' || source === '') return null;
  return Object.hasOwn(DOCUMENT_SOURCE_LABELS, source)
    ? DOCUMENT_SOURCE_LABELS[source as DocumentSource]
    : source;
}

/** A candidate document type with the classifier's confidence (0 to 1). */
export interface ClassificationAlternative {
  document_type?: string | null;
  confidence?: number | null;
}

export interface CaseDocument {
  document_id?: number | string | null;
  id?: number | string | null;
  filename?: string | null;
  original_filename?: string | null;
  document_type?: string | null;
  ai_doc_class?: string | null;
  confirmed_document_type?: string | null;
  classification_confidence?: number | null;
  classification_method?: string | null;
  classification_alternatives?: ClassificationAlternative[] | null;
  source?: DocumentSource | string | null;
  /** "YYYY-MM-DD", read as local midnight. */
  document_date?: string | null;
  created_at?: string | null;
  page_count?: number | null;
  text_extracted?: boolean | null;
  has_chunks?: boolean | null;
  has_intelligence?: boolean | null;
  operational_state?: OperationalState | string | null;
  // Output of the second classifier, read by the taxonomy helpers.
  lex?: Record<string, unknown> | null;
  lex_taxonomy?: Record<string, unknown> | null;
  lex_classification?: Record<string, unknown> | null;
  oz_lex?: Record<string, unknown> | null;
  lex_subtype?: string | null;
  lex_document_type?: string | null;
  lex_doc_type?: string | null;
  lex_type?: string | null;
  lex_tag?: string | null;
  lex_frontend_family?: string | null;
  frontend_family?: string | null;
  lex_family?: string | null;
}

function nonEmpty(value: unknown): string | null {
  return typeof value === 'string' && value !== '' ? value : null;
}

/**
 * The type key shown for a document: the type a person confirmed, else `document_type`, else
 * `ai_doc_class`, else "unknown". The service keeps the classifier's type beside a correction.
 */
export function displayTypeKey(doc: CaseDocument | null | undefined): string {
  return (
    nonEmpty(doc?.confirmed_document_type) ??
    nonEmpty(doc?.document_type) ??
    nonEmpty(doc?.ai_doc_class) ??
    'unknown'
  );
}

/** The documents of a case record; anything that is not a list reads as none. */
export function caseDocuments(value: unknown): CaseDocument[] {
  return Array.isArray(value)
    ? value.filter((doc): doc is CaseDocument => doc !== null && typeof doc === 'object')
    : [];
}
