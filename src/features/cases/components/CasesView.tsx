// The cases page: every case on the user's access, hot cases first, then by year of loss; the
// grid on wide screens, the card list below 768 px.
import { useMemo, useState } from 'react';
import { FullAreaLoader } from '../../../components/FullAreaLoader';
import { useIsMobile } from '../../../lib/useMediaQuery';
import { useAccessRole, useMe } from '../../auth';
import { CASES_LIST_LIMIT, useCases } from '../api';
import { CaseCardList } from './CaseCardList';
import { CasesGrid } from './CasesGrid';
import { hotFirst } from './grouping';
import { useCasesWorkspace } from './useCasesWorkspace';
import { caseCountLabel, caseGridRow } from './workspace';
import { WorkspaceContext } from './workspaceContext';

export default function CasesView() {
  const cases = useCases();
  const { me } = useMe();
  const { readOnly, roleLoading } = useAccessRole();
  const narrow = useIsMobile();
  const { context, hotError } = useCasesWorkspace();
  const [search, setSearch] = useState('');
  const ordered = useMemo(() => hotFirst(cases.data ?? []), [cases.data]);
  const rows = useMemo(() => ordered.map((c) => caseGridRow(c)), [ordered]);

  // An empty list waits for the role, since attorneys are told why it is empty.
  if (cases.isPending || (ordered.length === 0 && roleLoading))
    return <FullAreaLoader label="Loading cases…" />;
  if (cases.isError) return <p className="p-6 text-denied">Error: {cases.error.message}</p>;
  if (me?.role === 'attorney' && ordered.length === 0)
    return (
      <section className="flex h-full flex-col items-center justify-center gap-2 p-6 text-center">
        <h1 className="text-section-title text-ink-900">No cases assigned yet</h1>
        <p className="max-w-md text-ink-600">
          You don’t have access to any cases right now. Contact your administrator to be granted access.
        </p>
      </section>
    );

  return (
    <WorkspaceContext.Provider value={context}>
      <section className="flex h-full min-h-0 flex-col">
        <header className="flex shrink-0 flex-wrap items-center gap-3 px-4 py-3 md:px-6">
          <h1 className="text-[20px] font-semibold tracking-tight text-ink-900">Cases</h1>
          <span className="rounded-full bg-bg-muted px-2 py-0.5 font-mono text-[11.5px] text-ink-600">
            {caseCountLabel(ordered.length, CASES_LIST_LIMIT)}
            <span className="sr-only"> cases</span>
          </span>
          <input
            type="search"
            aria-label="Search cases"
            placeholder="Search cases…"
            value={search}
            onChange={(event) => setSearch(event.target.value)}
            className="ml-auto w-full max-w-[260px] rounded-md border border-hairline-input bg-bg px-3 py-1.5 text-[13px] text-ink-900 outline-none placeholder:text-ink-500 focus:border-accent focus:ring-1 focus:ring-accent"
          />
        </header>
        {hotError ? (
          <p role="alert" className="shrink-0 px-4 pb-2 text-[12.5px] text-denied md:px-6">
            {hotError}
          </p>
        ) : null}
        <div className="min-h-0 flex-1">
          {narrow ? (
            <CaseCardList cases={ordered} search={search} canWrite={!readOnly} />
          ) : (
            <CasesGrid rows={rows} search={search} canWrite={!readOnly} />
          )}
        </div>
      </section>
    </WorkspaceContext.Provider>
  );
}
