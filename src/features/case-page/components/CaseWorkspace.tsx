import { useId, useLayoutEffect, useRef } from 'react';
import { MovablePane, PaneSlot, usePaneHost } from '../../../components/MovablePane';
import { SidePaneSplit } from '../../../components/SidePaneSplit';
import { toPositiveId } from '../../../lib/ids';
import { caseRecordCaption, type CaseRecord } from '../../cases';
import { AcquireConfirmDialog } from '../../docket/components';
import { ExhibitBasketButton } from '../../exhibits/components';
import { SIDECAR_MODES, type SidecarMode } from '../../../lib/caseSidecar';
import { useLayoutStore } from '../../../lib/layoutStore';
import { useIsMobile, useWideLayout } from '../../../lib/useMediaQuery';
import { BriefingOutcomeNotice } from '../intelligence/BriefingOutcomeNotice';
import { useCaseIntelligence } from '../intelligence/useCaseIntelligence';
import { useCaseDocket } from '../docket-state/useCaseDocket';
import { useCaseChangePoller } from '../pulse/useCaseChangePoller';
import { useCasePage } from '../useCasePage';
import { useNewSince } from '../useNewSince';
import { CaseHeader } from './CaseHeader';
import { CaseRefreshNotice } from './CaseRefreshNotice';
import { CaseSidecar } from './CaseSidecar';
import { CaseTabBody } from './CaseTabBody';
import { CaseTabRow } from './CaseTabRow';

export interface CaseWorkspaceProps {
  routeId: string;
  record: CaseRecord;
  readOnly: boolean;
  offline: boolean;
  /** Why the last read of the case failed while it stays shown, or null. */
  refreshFailure: string | null;
  refreshing: boolean;
  onRetry: () => void;
}

const SIDECAR_SIZES = { main: '65%', mainMin: '40%', side: '35%', sideMin: '20%', sideMax: '60%' };

/**
 * The rail folds away once each time a document and the sidecar come to be open together, before
 * that frame is drawn: the page is laid out once, at its new width.
 */
function useRailCollapse(bothOpen: boolean): void {
  const collapsedFor = useRef(false);
  useLayoutEffect(() => {
    if (!bothOpen) {
      collapsedFor.current = false;
      return;
    }
    if (collapsedFor.current) return;
    collapsedFor.current = true;
    const { sidebarCollapsed, collapseSidebar } = useLayoutStore.getState();
    if (!sidebarCollapsed) collapseSidebar();
  }, [bothOpen]);
}

export function CaseWorkspace({
  routeId,
  record,
  readOnly,
  offline,
  refreshFailure,
  refreshing,
  onRetry,
}: CaseWorkspaceProps) {
  const caseNumber = toPositiveId(routeId);
  const wide = useWideLayout();
  const mobile = useIsMobile();
  const { address, state, placement, operations } = useCasePage(routeId, readOnly, wide);
  const { open, expanded, docked, modal } = placement;

  const { newSince, refresh: refreshNewSince } = useNewSince(caseNumber);
  const refreshSignal = useCaseChangePoller(caseNumber);
  const intelligence = useCaseIntelligence(caseNumber, refreshNewSince);
  const docket = useCaseDocket(caseNumber);
  useRailCollapse(open && state.openDocumentId !== null);
  const caption = caseRecordCaption(record);
  // Docked, expanded or over the workspace, the sidecar is one mounted subtree: crossing a width
  // keeps what it holds (a thread draft and its pending send key, the assistant's composer).
  const sidecarHost = usePaneHost('h-full');
  const sidecarSlot = <PaneSlot host={sidecarHost} className="h-full" />;
  const tabIds = useId();
  const tabId = (tab: string) => `${tabIds}-tab-${tab}`;
  const panelId = `${tabIds}-panel`;

  const toggleSidecar = (mode: SidecarMode) =>
    address.sidecar === mode ? operations.closeSidecar() : operations.openSidecar(mode);

  const sidecar = open && caseNumber !== null && (
    <CaseSidecar
      mode={address.sidecar!}
      caseId={caseNumber}
      caseCaption={caption}
      caseData={record}
      documentIds={address.pinned}
      evidenceCitation={
        address.sidecar === SIDECAR_MODES.PREVIEW && state.openDocumentId === address.pinned[0]
          ? state.citation
          : null
      }
      expanded={expanded}
      modal={modal}
      readOnly={readOnly}
      onModeChange={(mode) => operations.openSidecar(mode)}
      onClose={operations.closeSidecar}
      onToggleExpanded={operations.toggleExpanded}
      onRemoveDocument={operations.unpinDocument}
      seedQuery={state.seedQuestion}
      onSeedConsumed={operations.consumeSeed}
      onOpenDocument={operations.showInDocuments}
      onOpenDefense={operations.openDefense}
      onUpdateIntelligence={intelligence.startIntelligenceUpdate}
      intelligenceBusy={intelligence.busy}
      intelligenceUpdating={intelligence.extracting}
      intelligenceError={intelligence.extractStatus === 'error'}
    />
  );

  const canvas = (
    <div className="flex h-full min-h-0 flex-col">
      <CaseTabRow
        tab={address.tab}
        onChoose={(tab) => {
          operations.closeCaseDocument();
          operations.setTab(tab);
        }}
        trailing={caseNumber !== null && <ExhibitBasketButton caseId={caseNumber} docs={record.documents} />}
        ids={{ tab: tabId, panel: panelId }}
      />
      <div className="relative min-h-0 flex-1">
        <div
          id={panelId}
          role="tabpanel"
          aria-labelledby={tabId(address.tab)}
          // Positioned, so what a tab places absolutely (visually hidden labels among them) scrolls
          // and clips with the tab instead of stretching the pane, which would then scroll the
          // tab row away under the header.
          className="relative h-full overflow-y-auto"
        >
          {caseNumber !== null && (
            <CaseTabBody
              tab={address.tab}
              page={{
                caseId: caseNumber,
                routeId,
                record,
                caption,
                newSince,
                refreshSignal,
                operations,
                intelligence,
                refetchCase: onRetry,
                readOnly,
                viewingDoc: address.sidecar === SIDECAR_MODES.PREVIEW ? null : state.openDocumentId,
                citation: state.citation,
                address,
                docket,
              }}
            />
          )}
        </div>
        {expanded && <div className="absolute inset-0 z-20">{sidecar && sidecarSlot}</div>}
      </div>
      {mobile && !readOnly && !open && (
        <button
          type="button"
          data-sidecar-focus-return="mobile-ask"
          onClick={() => operations.openSidecar(SIDECAR_MODES.ASK)}
          className="m-3 shrink-0 rounded-md bg-ink-900 py-2.5 text-ui font-medium text-ink-fill-foreground"
        >
          Ask velbrook about this case
        </button>
      )}
    </div>
  );

  return (
    <div className="flex h-full min-h-0 flex-col">
      <CaseHeader
        record={record}
        routeId={routeId}
        caption={caption}
        newSince={newSince}
        sidecar={address.sidecar}
        readOnly={readOnly}
        intelligence={intelligence}
        onToggleSidecar={toggleSidecar}
      />
      {!readOnly && (
        <BriefingOutcomeNotice
          outcome={intelligence.briefingOutcome}
          checking={intelligence.checkingBriefing}
          onCheckAgain={intelligence.checkBriefingAgain}
          onDismiss={intelligence.dismissBriefingOutcome}
        />
      )}
      {!offline && refreshFailure !== null && (
        <CaseRefreshNotice message={refreshFailure} retrying={refreshing} onRetry={onRetry} />
      )}
      {offline && (
        <div role="status" className="flex items-center gap-3 bg-bg-muted px-6 py-2 text-small text-kes-ink">
          Showing saved case data while the browser is offline.
          <button type="button" onClick={onRetry} className="font-medium underline">
            Retry now
          </button>
        </div>
      )}
      <div className="relative min-h-0 flex-1">
        <SidePaneSplit
          main={canvas}
          side={docked && sidecar && sidecarSlot}
          handleLabel="Resize case workspace"
          ids={{ main: 'canvas', side: 'sidecar' }}
          sizes={SIDECAR_SIZES}
        />
        {open && !docked && !expanded && (
          <div className="absolute inset-0 z-20">{sidecar && sidecarSlot}</div>
        )}
      </div>
      {sidecar && <MovablePane host={sidecarHost}>{sidecar}</MovablePane>}
      <AcquireConfirmDialog
        entry={docket.awaitingEntry}
        busy={docket.acquiringEntryId !== null}
        onCancel={docket.cancelAcquisition}
        onConfirm={docket.confirmAcquisition}
      />
    </div>
  );
}
