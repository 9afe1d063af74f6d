import { useId, useRef, useState, type KeyboardEvent } from 'react';
import { createPortal } from 'react-dom';
import { IconSet } from '../../../../components/icons';
import { modalKeyDown, useModalFocus } from '../../../../lib/modalFocus';
import type { CaseDocument } from '../../../documents';
import type { Silo } from '../../model';
import { useChatStore } from '../../store';
import { SiloDirectivesTab } from './SiloDirectivesTab';
import { SiloDocumentsTab } from './SiloDocumentsTab';
import { SiloIntelligenceTab } from './SiloIntelligenceTab';
import { siloDocuments } from '../../siloInspection';
import { useSiloDirectives } from './useSiloDirectives';

export interface SiloInspectorProps {
  open?: boolean;
  onClose: () => void;
  silo: Silo | null;
  caseId?: number | null;
  /** The open case's record; without it the inspector says nothing about the case. */
  caseRecord?: unknown;
  onOpenDocument: (docId: number, record: CaseDocument) => void;
  onAskSilo?: (question: string) => void;
}

const TABS = ['intelligence', 'documents', 'directives'] as const;
type Tab = (typeof TABS)[number];

/** A drawer at the right edge on one armed silo: what it extracted, its documents, the directives. */
export function SiloInspector({
  open = false,
  onClose,
  silo,
  caseId = null,
  caseRecord,
  onOpenDocument,
  onAskSilo,
}: SiloInspectorProps) {
  const [tab, setTab] = useState<Tab>('intelligence');
  const root = useRef<HTMLDivElement>(null);
  const closeButton = useRef<HTMLButtonElement>(null);
  const titleId = useId();
  const tabIds = useId();
  const shown = open && silo !== null;
  useModalFocus(root, closeButton, shown);
  const slug = silo?.slug || 'general';
  const armed = useChatStore((s) => s.armedSilos.includes(slug));
  const toggleSilo = useChatStore((s) => s.toggleSilo);
  const { directives, loading } = useSiloDirectives({ open: shown, caseId, siloSlug: silo?.slug ?? null });
  if (!shown) return null;

  const hasRecord = caseRecord !== null && caseRecord !== undefined;
  const docs = hasRecord ? siloDocuments(slug, caseRecord) : [];
  const name = silo.name || 'Intelligence Silo';
  const labels: Record<Tab, string> = {
    intelligence: 'Extracted Intelligence',
    documents: hasRecord ? `Silo Documents (${docs.length})` : 'Silo Documents',
    directives: `Orvane Directives (${directives.length})`,
  };
  const tabKeys = (event: KeyboardEvent<HTMLDivElement>) => {
    const step = event.key === 'ArrowRight' ? 1 : event.key === 'ArrowLeft' ? -1 : 0;
    if (!step) return;
    event.preventDefault();
    const next = TABS[(TABS.indexOf(tab) + step + TABS.length) % TABS.length]!;
    setTab(next);
    document.getElementById(`${tabIds}-${next}`)?.focus();
  };

  return createPortal(
    <div className="fixed inset-0 z-50 flex justify-end bg-black/40">
      <div
        ref={root}
        role="dialog"
        aria-modal="true"
        aria-labelledby={titleId}
        tabIndex={-1}
        // Only the close button closes it; Escape does not.
        onKeyDown={(event) => modalKeyDown(event, root.current, true, () => {})}
        className="flex h-full w-full max-w-md flex-col bg-kes-surface-raised shadow-xl"
      >
        <header className="flex items-start gap-2 border-b border-kes-border-subtle p-4">
          <div className="min-w-0 flex-1">
            <div className="flex items-center gap-2">
              <h2 id={titleId} className="truncate text-lead font-semibold text-kes-ink">
                {name}
              </h2>
              <span className="shrink-0 rounded-full bg-accent-faint px-2 py-0.5 text-badge font-medium text-kes-accent">
                {armed ? 'Armed for Ask' : 'Ready'}
              </span>
            </div>
            <p className="mt-0.5 text-small text-kes-muted">
              {silo.description || 'Structured portfolio intelligence library'}
            </p>
          </div>
          <button
            ref={closeButton}
            type="button"
            aria-label="Close silo inspector"
            onClick={onClose}
            className="rounded-md p-1.5 text-kes-muted hover:bg-bg-hover"
          >
            <IconSet.X aria-hidden="true" className="h-4 w-4" />
          </button>
        </header>
        <div className="flex flex-wrap items-center gap-3 border-b border-kes-border-subtle px-4 py-2 text-small text-kes-muted">
          {hasRecord && <span>{docs.length} docs linked</span>}
          <span>Status: {silo.active === true ? 'Operative' : 'Not yet available'}</span>
          <button
            type="button"
            aria-pressed={armed}
            disabled={silo.active !== true}
            onClick={() => toggleSilo(slug)}
            className="ml-auto rounded-md border border-kes-border px-2 py-0.5 text-kes-ink hover:bg-bg-hover disabled:opacity-50 aria-pressed:border-kes-accent aria-pressed:text-kes-accent"
          >
            {armed ? 'Armed in Scope' : 'Arm Silo'}
          </button>
        </div>
        <div role="tablist" aria-label="Silo views" onKeyDown={tabKeys} className="flex gap-1 px-3 pt-2">
          {TABS.map((value) => (
            <button
              key={value}
              id={`${tabIds}-${value}`}
              type="button"
              role="tab"
              aria-selected={tab === value}
              aria-controls={`${tabIds}-panel`}
              tabIndex={tab === value ? 0 : -1}
              onClick={() => setTab(value)}
              className="rounded-t-md border-b-2 border-transparent px-2 py-1 text-small text-kes-muted aria-selected:border-kes-accent aria-selected:text-kes-ink"
            >
              {labels[value]}
            </button>
          ))}
        </div>
        <div
          id={`${tabIds}-panel`}
          role="tabpanel"
          aria-labelledby={`${tabIds}-${tab}`}
          className="min-h-0 flex-1 overflow-y-auto p-4 text-meta"
        >
          {tab === 'intelligence' && (
            <SiloIntelligenceTab silo={silo} slug={slug} caseRecord={caseRecord} onAskSilo={onAskSilo} />
          )}
          {tab === 'documents' && (
            <SiloDocumentsTab docs={hasRecord ? docs : null} onOpenDocument={onOpenDocument} />
          )}
          {tab === 'directives' && <SiloDirectivesTab directives={directives} loading={loading} />}
        </div>
      </div>
    </div>,
    document.body,
  );
}
