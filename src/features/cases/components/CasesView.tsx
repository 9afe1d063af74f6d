// The cases page: every case on the user's access, hot cases first, then by year of loss; the
// grid on wide screens, the card list below 768 px.
import { Suspense, useEffect, useMemo, useRef, useState, type ComponentType } from 'react';
import { FullAreaLoader } from '../../../components/FullAreaLoader';
import { IconSet } from '../../../components/icons';
import { SidePaneSplit } from '../../../components/SidePaneSplit';
import { modalKeyDown, useModalFocus } from '../../../lib/modalFocus';
import { useIsMobile } from '../../../lib/useMediaQuery';
import { useValueAfterPaint } from '../../../lib/useValueAfterPaint';
import { useAccessRole, useMe } from '../../auth';
import { useLayoutStore } from '../../../lib/layoutStore';
import { CASES_LIST_LIMIT, useCases } from '../api';
import { caseSummaryCaption } from '../model';
import { CaseCardList } from './CaseCardList';
import { CasesGrid } from './CasesGrid';
import { hotFirst } from './grouping';
import { useCasesWorkspace } from './useCasesWorkspace';
import { caseCountLabel, caseGridRow } from './workspace';
import { WorkspaceContext } from './workspaceContext';

const CHAT_SIZES = { main: '70%', mainMin: '40%', side: '30%', sideMin: '20%', sideMax: '55%' };

/** What the page gives the assistant panel beside the grid. */
export interface CasesAssistantProps {
  caseId: number | null;
  caseCaption: string | null;
  onClose: () => void;
  onDocClick: () => void;
}

export interface CasesViewProps {
  /** The assistant panel, from the route: the assistant's feature lies above this one. */
  Assistant: ComponentType<CasesAssistantProps>;
}

export default function CasesView({ Assistant }: CasesViewProps) {
  const cases = useCases();
  const { me } = useMe();
  const { readOnly, roleLoading } = useAccessRole();
  const narrow = useIsMobile();
  const { context, hotError } = useCasesWorkspace();
  const [search, setSearch] = useState('');
  // The grid follows the search in the frame after the field has shown the keystroke.
  const gridSearch = useValueAfterPaint(search);
  const [chatOpen, setChatOpen] = useState(false);
  const activeCaseId = useLayoutStore((state) => state.activeCaseId);
  const ordered = useMemo(() => hotFirst(cases.data ?? []), [cases.data]);
  const rows = useMemo(() => ordered.map((c) => caseGridRow(c)), [ordered]);
  const chatToggle = useRef<HTMLButtonElement>(null);
  const chatDialog = useRef<HTMLDivElement>(null);
  // Over the whole narrow screen the panel is a dialog; docked beside the grid it is not.
  const chatModal = narrow && chatOpen;
  // The panel draws its own controls only once the role is known, so focus starts on the dialog.
  useModalFocus(chatDialog, chatDialog, chatModal);
  const wasModal = useRef(false);
  useEffect(() => {
    // Runs after the page has stopped being inert, so the toggle can take focus again.
    if (wasModal.current && !chatOpen) chatToggle.current?.focus();
    wasModal.current = chatModal;
  }, [chatModal, chatOpen]);

  // An empty list waits for the role, since attorneys are told why it is empty.
  if (cases.isPending || (ordered.length === 0 && roleLoading))
    return <FullAreaLoader label="Loading cases…" />;
  // A list already shown stays when a later read fails; the failure shows above it.
  if (cases.isError && cases.data === undefined)
    return <p className="p-6 text-denied">Error: {cases.error.message}</p>;
  if (me?.role === 'attorney' && ordered.length === 0)
    return (
      <section className="flex h-full flex-col items-center justify-center gap-2 p-6 text-center">
        <h1 className="text-section-title text-ink-900">No cases assigned yet</h1>
        <p className="max-w-md text-ink-600">
          You don’t have access to any cases right now. Contact your administrator to be granted access.
        </p>
      </section>
    );

  const active = activeCaseId === null ? undefined : ordered.find((c) => c.id === activeCaseId);
  const chat = chatOpen && (
    <Suspense fallback={<FullAreaLoader label="Loading assistant…" />}>
      <Assistant
        caseId={activeCaseId}
        caseCaption={active ? caseSummaryCaption(active) : null}
        onClose={() => setChatOpen(false)}
        onDocClick={() => {
          if (activeCaseId !== null) context.navigate(`/cases/${activeCaseId}`);
        }}
      />
    </Suspense>
  );

  return (
    <WorkspaceContext.Provider value={context}>
      <section className="flex h-full min-h-0 flex-col">
        <header className="flex shrink-0 flex-wrap items-center gap-3 px-4 py-3 md:px-6">
          <h1 className="text-title font-semibold tracking-tight text-ink-900">Cases</h1>
          <span className="rounded-full bg-bg-muted px-2 py-0.5 font-mono text-mono-xs text-ink-600">
            {caseCountLabel(ordered.length, CASES_LIST_LIMIT)}
            <span className="sr-only"> cases</span>
          </span>
          <input
            type="search"
            aria-label="Search cases"
            placeholder="Search cases…"
            value={search}
            onChange={(event) => setSearch(event.target.value)}
            // Contained at a set height, a keystroke lays out and repaints the field alone, not the
            // page around it (WebKit otherwise lays the page out again for the field's text).
            className="ml-auto h-[34px] w-full max-w-[260px] rounded-md border border-hairline-input bg-bg px-3 py-1.5 text-ui text-ink-900 [contain:strict] placeholder:text-ink-500"
          />
          {!readOnly && (
            <button
              ref={chatToggle}
              type="button"
              aria-pressed={chatOpen}
              onClick={() => setChatOpen((open) => !open)}
              className="inline-flex items-center gap-1.5 rounded-md border border-kes-border px-2.5 py-1.5 text-meta font-medium text-ink-900 hover:bg-bg-hover aria-pressed:bg-ink-900 aria-pressed:text-ink-fill-foreground"
            >
              <IconSet.MessageSquare aria-hidden="true" className="h-3.5 w-3.5" />
              Chat
            </button>
          )}
        </header>
        {cases.isError && (
          <p
            role="alert"
            className="flex shrink-0 items-center gap-3 px-4 pb-2 text-meta text-denied md:px-6"
          >
            Showing the cases as last loaded. They could not be refreshed: {cases.error.message}
            <button
              type="button"
              onClick={() => void cases.refetch()}
              disabled={cases.isFetching}
              className="font-medium text-ink-900 underline disabled:opacity-60"
            >
              Retry
            </button>
          </p>
        )}
        {hotError ? (
          <p role="alert" className="shrink-0 px-4 pb-2 text-meta text-denied md:px-6">
            {hotError}
          </p>
        ) : null}
        <div className="min-h-0 flex-1">
          {narrow ? (
            <CaseCardList cases={ordered} search={search} canWrite={!readOnly} />
          ) : (
            <SidePaneSplit
              main={<CasesGrid rows={rows} search={gridSearch} canWrite={!readOnly} />}
              side={chat}
              handleLabel="Resize chat panel"
              ids={{ main: 'cases-grid', side: 'cases-chat' }}
              sizes={CHAT_SIZES}
            />
          )}
        </div>
        {chatModal && (
          <div
            ref={chatDialog}
            role="dialog"
            aria-modal="true"
            aria-label="Ask Velbrook"
            tabIndex={-1}
            // The composer keeps an Escape that stops a streaming answer, so that one never closes.
            onKeyDown={(event) => modalKeyDown(event, chatDialog.current, true, () => setChatOpen(false))}
            className="fixed inset-0 z-50 bg-kes-surface outline-none"
          >
            {chat}
          </div>
        )}
      </section>
    </WorkspaceContext.Provider>
  );
}
