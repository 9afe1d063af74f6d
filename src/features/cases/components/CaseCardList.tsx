// The cases on narrow screens: every case, filtered by the search text, in sections per group.
import { useCallback, useDeferredValue, useMemo } from 'react';
import { useLayoutStore } from '../../../lib/layoutStore';
import type { CaseSummary } from '../model';
import { CaseCard } from './CaseCard';
import { useWorkspaceOperations } from './workspaceContext';
import { groupCases } from './grouping';
import { matchesCardSearch, unreadCountOf } from './workspace';
import './caseCards.css';

export interface CaseCardListProps {
  /** The cases in page order, hot cases first. */
  cases: CaseSummary[];
  search: string;
  canWrite: boolean;
}

export function CaseCardList({ cases, search, canWrite }: CaseCardListProps) {
  const { navigate, prefetchCase, toggleHot, unreadByCase } = useWorkspaceOperations();
  const setActiveCaseId = useLayoutStore((state) => state.setActiveCaseId);
  // Every case is a card here, so the list follows the typing a moment later, in the background.
  const deferredSearch = useDeferredValue(search);
  const groups = useMemo(
    () => groupCases(cases.filter((c) => matchesCardSearch(c, deferredSearch))),
    [cases, deferredSearch],
  );

  const openAt = useCallback(
    (c: CaseSummary, suffix: string) => {
      setActiveCaseId(c.id);
      prefetchCase(c.id);
      navigate(`/cases/${c.id}${suffix}`);
    },
    [setActiveCaseId, prefetchCase, navigate],
  );
  const onOpen = useCallback((c: CaseSummary) => openAt(c, ''), [openAt]);
  const onChat = useCallback((c: CaseSummary) => openAt(c, '?chat=1'), [openAt]);

  if (groups.length === 0) return <p className="px-4 py-6 text-ink-500">No cases found</p>;
  return (
    <div className="h-full overflow-y-auto">
      {groups.map((group) => (
        <section key={group.label} aria-label={group.label}>
          <h2 className="sticky top-0 z-10 flex items-center gap-2 border-b border-hairline-pane bg-bg px-4 py-2 text-kicker font-medium tracking-[0.14em] text-ink-600 uppercase">
            <span>{group.label}</span>
            <span className="font-mono text-ink-500">({group.cases.length})</span>
          </h2>
          <ul className="cases-cards">
            {group.cases.map((c) => (
              <CaseCard
                key={c.id}
                summary={c}
                unread={unreadCountOf(unreadByCase, c.id)}
                canWrite={canWrite}
                onOpen={onOpen}
                onChat={onChat}
                onToggleHot={toggleHot}
              />
            ))}
          </ul>
        </section>
      ))}
    </div>
  );
}
