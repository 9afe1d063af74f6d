// What the case page holds in memory for the case it shows. Every change names the case it is
// meant for, and the state belongs to one case: a change meant for another case is dropped, and
// entering a case starts from nothing, so no document, question or expansion of case A ever
// acts on case B.
import { toPositiveId } from '../../lib/ids';
import type { EvidenceCitation } from '../documents';

export interface CasePageState {
  caseId: string;
  openDocumentId: number | null;
  citation: EvidenceCitation | null;
  seedQuestion: string | null;
  expanded: boolean;
}

export type CasePageAction =
  | { type: 'enter'; caseId: string }
  | { type: 'openDocument'; caseId: string; documentId: unknown; citation?: EvidenceCitation | null }
  | { type: 'closeDocument'; caseId: string }
  | { type: 'seed'; caseId: string; question: string | null }
  | { type: 'setExpanded'; caseId: string; expanded: boolean }
  | { type: 'toggleExpanded'; caseId: string };

export function initialCasePageState(caseId: string): CasePageState {
  return { caseId, openDocumentId: null, citation: null, seedQuestion: null, expanded: false };
}

export function casePageReducer(state: CasePageState, action: CasePageAction): CasePageState {
  if (action.type === 'enter')
    return action.caseId === state.caseId ? state : initialCasePageState(action.caseId);
  if (action.caseId !== state.caseId) return state;
  switch (action.type) {
    case 'openDocument': {
      const id = toPositiveId(action.documentId);
      if (id === null) return state;
      return { ...state, openDocumentId: id, citation: action.citation ?? null };
    }
    case 'closeDocument':
      return { ...state, openDocumentId: null, citation: null };
    case 'seed':
      return { ...state, seedQuestion: action.question };
    case 'setExpanded':
      return state.expanded === action.expanded ? state : { ...state, expanded: action.expanded };
    case 'toggleExpanded':
      return { ...state, expanded: !state.expanded };
  }
}
