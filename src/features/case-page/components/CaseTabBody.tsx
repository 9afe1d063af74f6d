import { lazy, Suspense } from 'react';
import { FullAreaLoader } from '../../../components/FullAreaLoader';
import type { RefreshSignal } from '../../../lib/refreshSignal';
import { isRecord } from '../../../lib/records';
import type { CaseRecord } from '../../cases';
import { DocumentsTab, type HandoffMode } from '../../case-documents/components';
import { DocketTab } from '../../docket/components';
import type { EvidenceCitation } from '../../documents';
import type { NewSinceBriefing } from '../../pipeline';
import { SIDECAR_MODES } from '../../../lib/caseSidecar';
import { type CaseAddress, type CaseTab, type DocsState } from '../addressState';
import type { CaseDocket } from '../docket-state/useCaseDocket';
import type { CaseIntelligence } from '../intelligence/useCaseIntelligence';
import OverviewTab from '../overview/components/OverviewTab';
import type { CasePageOperations } from '../useCasePage';

const PracticeModules = lazy(() =>
  import('../../analysis/components').then((m) => ({ default: m.PracticeModules })),
);
const DefenseTab = lazy(() => import('../../analysis/components').then((m) => ({ default: m.DefenseTab })));
const CaseCoverage = lazy(() =>
  import('../../analysis/components').then((m) => ({ default: m.CaseCoverage })),
);

/** "<county> Supreme Court", else the court, for the statutory analysis. */
function venueNameOf(record: CaseRecord): string | null {
  return record.county ? `${record.county} Supreme Court` : record.court || null;
}

/** What the page hands every tab. */
export interface CaseTabContext {
  caseId: number;
  /** The case id as the address gives it. */
  routeId: string;
  record: CaseRecord;
  caption: string;
  newSince: NewSinceBriefing | null;
  refreshSignal: RefreshSignal | null;
  operations: CasePageOperations;
  intelligence: CaseIntelligence;
  refetchCase: () => void;
  readOnly: boolean;
  /** The open document, for the tabs that show it beside their list, and its citation. */
  viewingDoc: number | null;
  citation: EvidenceCitation | null;
  address: CaseAddress;
  docket: CaseDocket;
}

export interface CaseTabBodyProps {
  tab: CaseTab;
  page: CaseTabContext;
}

/** The documents tab's hand-off: an ask also seeds the assistant with the documents to review. */
function handOff(
  operations: CasePageOperations,
  mode: HandoffMode,
  ids: number[],
  docsState: DocsState,
): void {
  if (mode !== SIDECAR_MODES.ASK) {
    operations.openSidecar(mode, ids, docsState);
    return;
  }
  const question = `Review the selected case documents: ${ids.map((id) => `document #${id}`).join(', ')}.`;
  operations.askKestrin(question, ids, docsState);
}

/** Only the open tab's body is drawn. */
export function CaseTabBody({ tab, page }: CaseTabBodyProps) {
  const { operations } = page;
  // A record opens as its own citation; an id with the citation given beside it.
  const openDoc = (doc: unknown, citation: EvidenceCitation | null = null) => {
    if (isRecord(doc)) operations.showInDocuments(doc.document_id ?? doc.id, doc as EvidenceCitation);
    else operations.showInDocuments(doc, citation);
  };
  if (tab === 'Modules')
    return (
      <Suspense fallback={<FullAreaLoader />}>
        <PracticeModules
          key={page.routeId}
          caseId={page.routeId}
          docs={page.record.documents}
          onOpenDoc={openDoc}
          onOpenTab={operations.setTab}
          venueName={venueNameOf(page.record)}
          refreshSignal={page.refreshSignal}
        />
      </Suspense>
    );
  if (tab === 'Defense')
    return (
      <Suspense fallback={<FullAreaLoader />}>
        <DefenseTab
          key={page.routeId}
          caseId={page.caseId}
          refreshSignal={page.refreshSignal}
          onOpenSource={openDoc}
          briefing={page.record.case_briefing}
          actionItems={page.record.action_items}
          onGenerate={page.intelligence.regenerateBriefing}
          generating={page.intelligence.regenerating}
        />
      </Suspense>
    );
  if (tab === 'Coverage')
    return (
      <Suspense fallback={<FullAreaLoader />}>
        <CaseCoverage caseId={page.caseId} />
      </Suspense>
    );
  if (tab === 'Overview')
    return (
      <OverviewTab
        c={page.record}
        caseId={page.caseId}
        caption={page.caption}
        newSince={page.newSince}
        refreshSignal={page.refreshSignal}
        onOpenDocuments={() => operations.setTab('Documents')}
        onOpenDoc={openDoc}
        onOpenModules={() => operations.setTab('Modules')}
        onNotesCreated={page.refetchCase}
        onCorrected={page.refetchCase}
        askKestrin={operations.askKestrin}
      />
    );
  if (tab === 'Documents')
    return (
      <DocumentsTab
        key={page.routeId}
        caseId={page.routeId}
        docs={page.record.documents}
        canonicalTruth={page.record.canonical_truth}
        viewingDoc={page.viewingDoc}
        evidenceCitation={page.citation}
        view={page.address.docsView}
        query={page.address.docsQuery}
        onViewChange={(view) => operations.setDocsState({ view })}
        onQueryChange={(query) => operations.setDocsState({ query })}
        onHandoff={(mode, ids, docsState) => handOff(operations, mode, ids, docsState)}
        onOpen={(id) => operations.openCaseDocument(id)}
        onClose={operations.closeCaseDocument}
        onCorrected={page.refetchCase}
      />
    );
  // The docket: the one tab left.
  const { docket } = page;
  return (
    <DocketTab
      docket={docket.docket}
      loading={docket.loading}
      refreshBusy={docket.refreshBusy}
      readOnly={page.readOnly}
      pollHealth={docket.pollHealth}
      error={docket.error}
      refreshError={docket.refreshError}
      onRefresh={docket.refresh}
      onAcquire={docket.requestAcquisition}
      acquiringEntryId={docket.acquiringEntryId}
      acquisitionNotice={docket.acquisitionNotice}
      onDismissAcquisitionNotice={docket.dismissNotice}
      viewingDoc={page.viewingDoc}
      onOpenDocument={(id) => operations.openCaseDocument(id)}
      onCloseDocument={operations.closeCaseDocument}
      onDocketChanged={docket.reloadDocket}
    />
  );
}
