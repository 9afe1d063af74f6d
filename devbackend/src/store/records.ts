// The wire form of the stored rows: what the case service answers.
import type { State } from './state.js';
import type { CaseRow, DocumentRow, NoteRow } from './types.js';

export const OPERATIONAL_STATES = [
  'complete',
  'active',
  'attention_required',
  'pending_runnable',
  'accepted_terminal',
] as const;

export type OperationalState = (typeof OPERATIONAL_STATES)[number];

/** Where a document stands on its way to usable case intelligence. */
export function operationalState(doc: DocumentRow): OperationalState {
  switch (doc.file_state) {
    case 'staged':
    case 'queued':
    case 'processing':
      return 'active';
    case 'failed':
    case 'junk':
      // Photographs and media that could not be read are a finished answer, not a failure.
      return doc.non_text ? 'accepted_terminal' : 'attention_required';
    case 'skipped':
    case 'dismissed':
      return 'accepted_terminal';
    case 'complete':
      if (doc.non_text) return 'accepted_terminal';
      if (!doc.text_extracted || doc.intelligence_status === 'failed') return 'attention_required';
      return doc.has_intelligence ? 'complete' : 'pending_runnable';
  }
}

/** The documents on a case: superseded versions are kept but no longer listed. */
export function caseDocumentRows(state: State, caseId: number): DocumentRow[] {
  return state.documents.filter((d) => d.case_id === caseId && d.superseded_by_id === null);
}

export function caseDocumentRecord(doc: DocumentRow) {
  return {
    document_id: doc.id,
    id: doc.id,
    filename: doc.filename,
    original_filename: doc.original_filename,
    document_type: doc.document_type,
    ai_doc_class: doc.ai_doc_class,
    confirmed_document_type: doc.confirmed_document_type,
    classification_confidence: doc.classification_confidence,
    classification_method: doc.classification_method,
    classification_alternatives: doc.classification_alternatives,
    source: doc.source,
    document_date: doc.document_date,
    created_at: doc.created_at,
    page_count: doc.page_count,
    text_extracted: doc.text_extracted,
    has_chunks: doc.has_chunks,
    has_intelligence: doc.has_intelligence,
    operational_state: operationalState(doc),
  };
}

export function canonicalTruth(docs: DocumentRow[]) {
  const buckets = Object.fromEntries(OPERATIONAL_STATES.map((s) => [s, 0])) as Record<
    OperationalState,
    number
  >;
  for (const doc of docs) buckets[operationalState(doc)] += 1;
  return { received_total: docs.length, operational_buckets: buckets };
}

/** Listed documents per case, counted in one pass, for answers that list many cases. */
export function documentCounts(state: State): Map<number, number> {
  const counts = new Map<number, number>();
  for (const d of state.documents)
    if (d.superseded_by_id === null) counts.set(d.case_id, (counts.get(d.case_id) ?? 0) + 1);
  return counts;
}

/** Each case's listed documents, as caseDocumentRows answers them, grouped in one pass. */
export function documentsByCase(state: State): Map<number, DocumentRow[]> {
  const groups = new Map<number, DocumentRow[]>();
  for (const d of state.documents) {
    if (d.superseded_by_id !== null) continue;
    const group = groups.get(d.case_id);
    if (group) group.push(d);
    else groups.set(d.case_id, [d]);
  }
  return groups;
}

export function caseSummary(state: State, c: CaseRow, docCount = caseDocumentRows(state, c.id).length) {
  return {
    id: c.id,
    case_caption: c.case_caption,
    claimant_name: c.claimant_name,
    nyscef_index_number: c.nyscef_index_number,
    court: c.court,
    county: c.county,
    accident_date: c.accident_date,
    operating_entity: c.operating_entity,
    doc_count: docCount,
    is_priority: c.is_priority,
    defense_firm: c.defense_firm,
    docket_entry_count: c.docket_entry_count,
    last_docket_count: c.last_docket_count,
    case_status: c.case_status,
  };
}

export function noteRecord(note: NoteRow) {
  const { case_id: _case, created_by: _by, ...wire } = note;
  return wire;
}

export function caseRecord(state: State, c: CaseRow) {
  const docs = caseDocumentRows(state, c.id);
  const analysed = docs.filter((d) => d.has_intelligence).length;
  const {
    firm_id: _firm,
    field_corrections: _corrections,
    last_analyzed_at: lastAnalyzedAt,
    accident_mechanism: _mechanism,
    ...fields
  } = c;
  return {
    ...fields,
    doc_count: docs.length,
    document_intelligence: {
      count: analysed,
      last_analyzed_at: lastAnalyzedAt ?? null,
      updated_at: lastAnalyzedAt ?? null,
    },
    case_briefing: c.case_briefing ?? null,
    action_items: c.action_items ?? [],
    documents: docs.map(caseDocumentRecord),
    notes: state.notes.filter((n) => n.case_id === c.id).map(noteRecord),
    canonical_truth: canonicalTruth(docs),
  };
}
