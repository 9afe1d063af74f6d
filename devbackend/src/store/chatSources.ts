// Which documents an assistant answer may draw on, and what it says about the ones it could not:
// the readable documents of the case, or of the documents the user pinned (those of another
// case, those no longer operative, those without text, and those over the answer's budget).
import { documentPassages, type Passage } from '../seed/passages.js';
import type { State } from './state.js';
import { caseDocumentRows } from './records.js';
import type { CaseRow, DocumentRow } from './types.js';

export type ResponseMode = 'targeted' | 'full';

/** Pinned documents an answer reads at most, by response mode. */
export const SOURCE_BUDGET: Record<ResponseMode, number> = { targeted: 4, full: 8 };

export interface ScopeDisclosure {
  rejected_count: number;
  non_operative_count: number;
  empty_text_document_ids: number[];
  budget_omitted_document_ids: number[];
}

export interface Source {
  doc: DocumentRow;
  passages: Passage[];
}

export interface CaseSources {
  sources: Source[];
  disclosure: ScopeDisclosure;
}

const RETIRED_STATES = new Set(['junk', 'dismissed', 'skipped']);

/** The document's passages when it has a readable text layer; null otherwise. */
async function readable(doc: DocumentRow): Promise<Source | null> {
  if (doc.non_text || !doc.text_extracted) return null;
  const passages = await documentPassages(doc);
  return passages.length ? { doc, passages } : null;
}

export async function caseSources(
  state: State,
  c: CaseRow,
  pinned: number[] | null,
  mode: ResponseMode,
): Promise<CaseSources> {
  const disclosure: ScopeDisclosure = {
    rejected_count: 0,
    non_operative_count: 0,
    empty_text_document_ids: [],
    budget_omitted_document_ids: [],
  };
  const sources: Source[] = [];
  if (!pinned) {
    for (const doc of caseDocumentRows(state, c.id)) {
      const source = await readable(doc);
      if (source) sources.push(source);
    }
    return { sources, disclosure };
  }
  for (const id of pinned) {
    const doc = state.documents.find((d) => d.id === id);
    if (!doc || doc.case_id !== c.id) {
      disclosure.rejected_count += 1;
      continue;
    }
    if (doc.superseded_by_id !== null || RETIRED_STATES.has(doc.file_state)) {
      disclosure.non_operative_count += 1;
      continue;
    }
    const source = await readable(doc);
    if (!source) disclosure.empty_text_document_ids.push(id);
    else if (sources.length >= SOURCE_BUDGET[mode]) disclosure.budget_omitted_document_ids.push(id);
    else sources.push(source);
  }
  return { sources, disclosure };
}
