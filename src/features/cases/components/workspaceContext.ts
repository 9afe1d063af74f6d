// What the grid's cells and the cards share, so a change of the unread counts redraws cells, not rows.
import { createContext, useContext } from 'react';
import type { CaseSummary, UnreadCounts } from '../model';

export interface CasesWorkspaceOperations {
  navigate: (to: string) => void;
  toggleHot: (c: CaseSummary) => void;
  prefetchCase: (caseId: number | null | undefined) => void;
  unreadByCase: UnreadCounts['counts'];
}

export const WorkspaceContext = createContext<CasesWorkspaceOperations | null>(null);

export function useWorkspaceOperations(): CasesWorkspaceOperations {
  const value = useContext(WorkspaceContext);
  if (!value) throw new Error('The cases workspace context is missing');
  return value;
}
