import {
  memo,
  useDeferredValue,
  useLayoutEffect,
  useRef,
  useState,
  type KeyboardEvent,
  type MouseEvent,
} from 'react';
import { flushSync } from 'react-dom';
import { Link, useNavigate } from 'react-router';
import { ListSkeleton } from '../../../components/Skeleton';
import { IconSet } from '../../../components/icons';
import { caseSummaryCaption, useCases, type CaseSummary } from '../../cases';
import { useLayoutStore } from '../../../lib/layoutStore';
import { useIsMobile } from '../../../lib/useMediaQuery';
import { rovingTarget } from '../../../lib/rovingFocus';
import { caseCountLabel, filterRailCases, railVenue } from '../rail';

type TransitionDocument = Document & { startViewTransition?: (update: () => void) => unknown };

function plainClick(event: MouseEvent): boolean {
  return event.button === 0 && !event.metaKey && !event.ctrlKey && !event.shiftKey && !event.altKey;
}

interface RailRowProps {
  summary: CaseSummary;
  current: boolean;
  /** The list's one tab stop. */
  tabbable: boolean;
  onFocus: (id: number) => void;
}

const RailRow = memo(function RailRow({ summary, current, tabbable, onFocus }: RailRowProps) {
  const navigate = useNavigate();
  const to = `/cases/${summary.id}`;
  const count = caseCountLabel(summary);
  const onClick = (event: MouseEvent<HTMLAnchorElement>) => {
    const doc = document as TransitionDocument;
    if (!plainClick(event) || typeof doc.startViewTransition !== 'function') return;
    event.preventDefault();
    doc.startViewTransition(() => flushSync(() => navigate(to)));
  };
  return (
    <li>
      <Link
        to={to}
        onClick={onClick}
        onFocus={() => onFocus(summary.id)}
        tabIndex={tabbable ? 0 : -1}
        aria-current={current ? 'page' : undefined}
        className="block rounded-md px-3 py-2 hover:bg-kes-rail-hover focus-visible:-outline-offset-2 aria-[current=page]:bg-kes-rail-soft aria-[current=page]:shadow-[inset_3px_0_0_var(--accent)]"
      >
        <span dir="auto" className="block truncate text-ui font-medium text-kes-rail-text">
          {caseSummaryCaption(summary)}
        </span>
        <span className="flex items-center justify-between gap-2 text-caption text-kes-rail-muted">
          <span className="truncate">{railVenue(summary)}</span>
          <span
            title={count.title ?? undefined}
            className={`shrink-0 ${count.awaiting ? 'text-partial' : ''}`}
          >
            {count.text}
          </span>
        </span>
      </Link>
    </li>
  );
});

// Memoised and given the deferred filter, so a keystroke draws the field at once and the list after.
const RailList = memo(function RailList({ caseId, filter }: { caseId: string; filter: string }) {
  const query = useCases();
  // The row focus was last on; the list is one tab stop there, else at the open case, else the first.
  const [focusedId, setFocusedId] = useState<number | null>(null);
  const list = useRef<HTMLUListElement>(null);
  const loaded = query.data !== undefined;
  // The open case is brought into the list's view when the case changes or the list arrives; the
  // list scrolls by itself only, never the page around it.
  useLayoutEffect(() => {
    const scroller = list.current;
    const row = scroller?.querySelector<HTMLElement>('[aria-current="page"]');
    if (!scroller || !row) return;
    const box = row.getBoundingClientRect();
    const view = scroller.getBoundingClientRect();
    if (box.top >= view.top && box.bottom <= view.top + scroller.clientHeight) return;
    // Out of view: to the middle of the list, with its neighbours around it.
    scroller.scrollTop += box.top - view.top - (scroller.clientHeight - box.height) / 2;
  }, [caseId, loaded]);
  if (query.isPending) return <ListSkeleton rows={6} label="Loading cases…" />;
  if (query.isError)
    return (
      <div className="flex flex-col items-start gap-2 px-3 py-4 text-small text-kes-rail-muted">
        <p>The case list could not load.</p>
        <button type="button" onClick={() => void query.refetch()} className="underline">
          Retry
        </button>
      </div>
    );
  const cases = filterRailCases(query.data, filter);
  const stop =
    cases.find((c) => c.id === focusedId) ?? cases.find((c) => String(c.id) === caseId) ?? cases[0];
  const onKeyDown = (event: KeyboardEvent<HTMLUListElement>) => {
    const links = Array.from(event.currentTarget.querySelectorAll<HTMLElement>('a[href]'));
    const next = rovingTarget(links, document.activeElement, event.key, 'vertical');
    if (!next) return;
    event.preventDefault();
    next.focus();
  };
  return (
    <>
      <p className="px-4 pb-2 text-caption text-kes-rail-muted">{cases.length} active records</p>
      <ul
        ref={list}
        aria-label="Cases"
        onKeyDown={onKeyDown}
        className="min-h-0 flex-1 overflow-y-auto px-1.5 pb-3"
      >
        {cases.map((summary) => (
          <RailRow
            key={summary.id}
            summary={summary}
            current={String(summary.id) === caseId}
            tabbable={summary === stop}
            onFocus={setFocusedId}
          />
        ))}
      </ul>
    </>
  );
});

/** The list of all cases beside the case page, from 768 px up; its list loads only while open. */
export function CaseRail({ caseId }: { caseId: string }) {
  const collapsed = useLayoutStore((s) => s.sidebarCollapsed);
  const toggleSidebar = useLayoutStore((s) => s.toggleSidebar);
  const [filter, setFilter] = useState('');
  const deferredFilter = useDeferredValue(filter);
  const mobile = useIsMobile();

  if (mobile) return null;
  if (collapsed)
    return (
      <button
        type="button"
        aria-label="Expand case list"
        onClick={toggleSidebar}
        className="hidden w-12 shrink-0 flex-col items-center border-r border-kes-border-subtle bg-kes-rail pt-4 text-small font-semibold tracking-[0.2em] text-kes-rail-text uppercase hover:bg-kes-rail-hover md:flex"
      >
        <span style={{ writingMode: 'vertical-rl' }}>Cases</span>
      </button>
    );

  return (
    <aside
      aria-label="Case list"
      className="hidden w-[282px] shrink-0 flex-col border-r border-kes-border-subtle bg-kes-rail md:flex"
    >
      <div className="flex items-center justify-between px-4 pt-4 pb-1">
        <h2 className="text-row font-semibold text-kes-rail-text">Cases</h2>
        <button
          type="button"
          aria-label="Collapse case list"
          onClick={toggleSidebar}
          className="rounded-md p-1 text-kes-rail-muted hover:bg-kes-rail-hover"
        >
          <IconSet.PanelLeftClose aria-hidden="true" className="h-4 w-4" />
        </button>
      </div>
      <div className="px-3 pb-2">
        <input
          type="search"
          aria-label="Filter cases"
          placeholder="Filter…"
          value={filter}
          onChange={(event) => setFilter(event.target.value)}
          className="w-full rounded-md border border-hairline-input bg-kes-surface px-2.5 py-1.5 text-small text-kes-ink"
        />
      </div>
      <RailList caseId={caseId} filter={deferredFilter} />
    </aside>
  );
}
