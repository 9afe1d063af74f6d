import { lazy, Suspense, useId, useRef, useState } from 'react';
import { IconSet } from '../../../components/icons';
import type { CaseRecord } from '../../cases';
import { FullAreaLoader } from '../../../components/FullAreaLoader';
import type { EvidenceCitation } from '../../documents';
import { SIDECAR_MODES, type SidecarMode } from '../../../lib/caseSidecar';
import { modalKeyDown, useModalFocus } from '../../../lib/modalFocus';
import { CorrespondencePanel } from './CorrespondencePanel';
import { PinnedDocumentsBar } from './PinnedDocumentsBar';
import { RestrictedPanel } from './RestrictedPanel';
import { SidecarPreview, type PreviewAccess } from './SidecarPreview';

// The assistant (with its Markdown) and the intelligence libraries load when their mode first opens.
const ChatSidebar = lazy(() => import('../../chat/components').then((m) => ({ default: m.ChatSidebar })));
const IntelligencePanel = lazy(() => import('./IntelligencePanel'));

const MODE_BUTTONS: readonly { mode: SidecarMode; label: string }[] = [
  { mode: SIDECAR_MODES.ASK, label: 'Ask Velbrook' },
  { mode: SIDECAR_MODES.INTELLIGENCE, label: 'Intelligence' },
  { mode: SIDECAR_MODES.PREVIEW, label: 'Preview' },
  { mode: SIDECAR_MODES.CORRESPONDENCE, label: 'Correspondence' },
];

export interface CaseSidecarProps {
  mode: SidecarMode;
  caseId: number;
  caseCaption: string;
  caseData: CaseRecord | null;
  documentIds: readonly number[];
  /** The open document's citation, while it is the first pinned one in preview. */
  evidenceCitation?: EvidenceCitation | null;
  expanded: boolean;
  modal: boolean;
  readOnly: boolean;
  onModeChange: (mode: SidecarMode) => void;
  onClose: () => void;
  onToggleExpanded: () => void;
  onRemoveDocument: (id: number) => void;
  seedQuery: string | null;
  onSeedConsumed: () => void;
  onOpenDocument: (documentId: number, citation: EvidenceCitation | null) => void;
  onOpenDefense: () => void;
  onUpdateIntelligence: () => void;
  /** An update or a briefing regeneration runs. */
  intelligenceBusy: boolean;
  /** An update is being started or followed. */
  intelligenceUpdating: boolean;
  /** The last update did not start. */
  intelligenceError: boolean;
}

function ModeBody({
  mode,
  caseId,
  caseCaption,
  caseData,
  documentIds,
  evidenceCitation,
  readOnly,
  onRemoveDocument,
  onAccessState,
  ...props
}: CaseSidecarProps & { onAccessState: (access: PreviewAccess) => void }) {
  switch (mode) {
    case SIDECAR_MODES.ASK:
      return (
        <ChatSidebar
          embedded
          caseId={caseId}
          caseCaption={caseCaption}
          onClose={props.onClose}
          onDocClick={props.onOpenDocument}
          seedQuery={props.seedQuery}
          onSeedConsumed={props.onSeedConsumed}
          documentIds={documentIds}
          onRemoveDocument={onRemoveDocument}
        />
      );
    case SIDECAR_MODES.INTELLIGENCE:
      return (
        <IntelligencePanel
          caseData={caseData}
          onOpenDefense={props.onOpenDefense}
          onUpdate={props.onUpdateIntelligence}
          busy={props.intelligenceBusy}
          updating={props.intelligenceUpdating}
          error={props.intelligenceError}
          readOnly={readOnly}
        />
      );
    case SIDECAR_MODES.PREVIEW:
      return (
        <SidecarPreview
          documentIds={documentIds}
          evidenceCitation={evidenceCitation}
          onRemoveDocument={onRemoveDocument}
          onAccessState={onAccessState}
        />
      );
    case SIDECAR_MODES.CORRESPONDENCE:
      return (
        <CorrespondencePanel caseId={caseId} documentIds={documentIds} onRemoveDocument={onRemoveDocument} />
      );
  }
}

/** The case workspace beside (or over) the canvas; the page decides where it stands. */
export function CaseSidecar(props: CaseSidecarProps) {
  const { mode, caseCaption, documentIds, expanded, modal, readOnly } = props;
  const root = useRef<HTMLElement>(null);
  const closeButton = useRef<HTMLButtonElement>(null);
  const titleId = useId();
  useModalFocus(root, closeButton, modal);

  const [preview, setPreview] = useState<PreviewAccess>({ documentId: null, state: 'loading' });
  const restricted = readOnly && mode === SIDECAR_MODES.ASK;
  const previewReady = preview.documentId === documentIds[0] && preview.state === 'ready';
  const pinsShown =
    !restricted && mode !== SIDECAR_MODES.CORRESPONDENCE && (mode !== SIDECAR_MODES.PREVIEW || previewReady);
  const buttons = readOnly ? MODE_BUTTONS.filter((b) => b.mode !== SIDECAR_MODES.ASK) : MODE_BUTTONS;

  return (
    <section
      ref={root}
      tabIndex={-1}
      {...(modal
        ? { role: 'dialog', 'aria-modal': true, 'aria-labelledby': titleId }
        : { role: 'region', 'aria-label': 'Case workspace sidecar' })}
      onKeyDown={(event) => modalKeyDown(event, root.current, modal, props.onClose)}
      className="@container flex h-full min-h-0 flex-col border-l border-kes-border-subtle bg-kes-surface outline-none"
    >
      <header className="flex items-start gap-2 border-b border-kes-border-subtle px-3 pt-2 pb-1.5">
        <div className="min-w-0 flex-1">
          <h2 id={titleId} className="text-ui font-semibold text-kes-ink">
            Case workspace
          </h2>
          <p dir="auto" className="truncate text-small text-kes-muted">
            {caseCaption}
          </p>
        </div>
        <button
          type="button"
          aria-label={expanded ? 'Return sidecar to dock' : 'Expand sidecar over canvas'}
          title={expanded ? 'Return to dock' : 'Expand'}
          onClick={props.onToggleExpanded}
          className="rounded-md p-1.5 text-kes-muted hover:bg-bg-hover"
        >
          {expanded ? (
            <IconSet.Minimize2 aria-hidden="true" className="h-4 w-4" />
          ) : (
            <IconSet.Maximize2 aria-hidden="true" className="h-4 w-4" />
          )}
        </button>
        <button
          ref={closeButton}
          type="button"
          aria-label="Close sidecar"
          title="Close"
          onClick={props.onClose}
          className="rounded-md p-1.5 text-kes-muted hover:bg-bg-hover"
        >
          <IconSet.X aria-hidden="true" className="h-4 w-4" />
        </button>
      </header>
      <div
        role="group"
        aria-label="Sidecar mode"
        // One row even docked beside a laptop's canvas: a narrow sidecar sets the labels smaller.
        className="flex flex-wrap gap-1 border-b border-kes-border-subtle px-3 py-1.5 @max-sm:gap-0.5 @max-sm:px-2"
      >
        {buttons.map(({ mode: value, label }) => (
          <button
            key={value}
            type="button"
            aria-pressed={mode === value}
            disabled={value === SIDECAR_MODES.PREVIEW && documentIds.length === 0}
            onClick={() => props.onModeChange(value)}
            className="rounded-md px-2 py-1 text-small font-medium whitespace-nowrap text-kes-muted @max-sm:px-1.5 @max-sm:text-caption hover:bg-bg-hover disabled:opacity-40 aria-pressed:bg-ink-900 aria-pressed:text-ink-fill-foreground"
          >
            {label}
          </button>
        ))}
      </div>
      {pinsShown && <PinnedDocumentsBar documentIds={documentIds} onRemove={props.onRemoveDocument} />}
      <div className="min-h-0 flex-1 overflow-y-auto">
        <Suspense fallback={<FullAreaLoader label="Loading workspace…" />}>
          {restricted ? (
            <RestrictedPanel />
          ) : mode !== SIDECAR_MODES.INTELLIGENCE ? (
            <ModeBody {...props} onAccessState={setPreview} />
          ) : (
            <div className="p-4">
              <ModeBody {...props} onAccessState={setPreview} />
            </div>
          )}
        </Suspense>
      </div>
    </section>
  );
}
