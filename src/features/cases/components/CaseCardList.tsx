// The cases on narrow screens: every case, filtered by the search text, in sections per group.
import { useMemo } from 'react';
import { useLayoutStore } from '../../case-page';
import type { CaseSummary } from '../model';
import { CaseCard } from './CaseCard';
import { useWorkspaceOperations } from './workspaceContext';
import { groupCases } from './grouping';
import { matchesCardSearch, unreadCountOf } from './workspace';

export interface CaseCardListProps {
  /** The cases in page order, hot cases first. */
  cases: CaseSummary[];
  search: string;
  canWrite: boolean;
}

export function CaseCardList({ cases, search, canWrite }: CaseCardListProps) {
  const { navigate, prefetchCase, toggleHot, unreadByCase } = useWorkspaceOperations();
  const setActiveCaseId = useLayoutStore((state) => state.setActiveCaseId);
  const groups = useMemo(
    () => groupCases(cases.filter((c) => matchesCardSearch(c, search))),
    [cases, search],
  );

  const openAt = (c: CaseSummary, suffix: string) => {
    setActiveCaseId(c.id);
    prefetchCase(c.id);
    navigate(`/cases/${c.id}${suffix}`);
  };

  if (groups.length === 0) return <p className="px-4 py-6 text-ink-500">No cases found</p>;
  return (
    <div className="h-full overflow-y-auto">
      {groups.map((group) => (
        <section key={group.label} aria-label={group.label}>
          <h2 className="sticky top-0 z-10 flex items-center gap-2 border-b border-hairline-pane bg-bg px-4 py-2 text-[11px] font-medium tracking-[0.14em] text-ink-600 uppercase">
            <span>{group.label}</span>
            <span className="font-mono text-ink-500">({group.cases.length})</span>
          </h2>
          <ul>
            {group.cases.map((c) => (
              <CaseCard
                key={c.id}
                summary={c}
                unread={unreadCountOf(unreadByCase, c.id)}
                canWrite={canWrite}
                onOpen={(opened) => openAt(opened, '')}
                onChat={(opened) => openAt(opened, '?chat=1')}
                onToggleHot={toggleHot}
              />
            ))}
          </ul>
        </section>
      ))}
    </div>
  );
}
