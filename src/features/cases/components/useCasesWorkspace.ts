// The page's shared operations: unread counts, prefetching a case and raising or relegating it.
import { useQuery, useQueryClient } from '@tanstack/react-query';
import { useCallback, useMemo, useState } from 'react';
import { useNavigate } from 'react-router';
import { caseQueryOptions, unreadCountsQueryOptions, useSetCasePriority } from '../api';
import { caseSummaryCaption, type CaseSummary } from '../model';
import type { CasesWorkspaceOperations } from './workspaceContext';
import { isHotCase } from './grouping';
import { hotToggleError } from './workspace';

export interface CasesWorkspace {
  context: CasesWorkspaceOperations;
  /** The last hot-toggle failure, shown until the next toggle. */
  hotError: string | null;
}

export function useCasesWorkspace(): CasesWorkspace {
  const queryClient = useQueryClient();
  const navigate = useNavigate();
  const unread = useQuery(unreadCountsQueryOptions());
  const [hotError, setHotError] = useState<string | null>(null);
  const setPriority = useSetCasePriority();

  const prefetchCase = useCallback(
    (caseId: number | null | undefined) => {
      if (caseId) void queryClient.prefetchQuery(caseQueryOptions(caseId));
    },
    [queryClient],
  );

  const toggleHot = useCallback(
    (c: CaseSummary) => {
      const toHot = !isHotCase(c);
      // Nothing changes locally first: the list regroups when its refetch arrives.
      const sent = setPriority({ caseId: c.id, isPriority: toHot }, (error) =>
        setHotError(hotToggleError(toHot, caseSummaryCaption(c), error)),
      );
      if (sent) setHotError(null);
    },
    [setPriority],
  );

  // Badges stay away while the counts cannot be read.
  const unreadByCase = unread.isError ? undefined : unread.data?.counts;
  const context = useMemo(
    () => ({ navigate: (to: string) => void navigate(to), toggleHot, prefetchCase, unreadByCase }),
    [navigate, toggleHot, prefetchCase, unreadByCase],
  );
  return { context, hotError };
}
