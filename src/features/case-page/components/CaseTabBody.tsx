import type { RefreshSignal } from '../../../lib/refreshSignal';
import type { CaseRecord } from '../../cases';
import type { NewSinceBriefing } from '../../pipeline';
import type { CaseTab } from '../addressState';
import type { CaseIntelligence } from '../intelligence/useCaseIntelligence';
import OverviewTab from '../overview/components/OverviewTab';
import type { CasePageOperations } from '../useCasePage';
import { NotInThisBuild } from '../../../components/NotInThisBuild';

const LATER: Record<Exclude<CaseTab, 'Overview'>, string> = {
  Modules: 'The practice modules are not available in this build.',
  Documents: 'The documents tab is not available in this build.',
  Docket: 'The docket tab is not available in this build.',
  Defense: 'The defense brief and briefing are not available in this build.',
  Coverage: 'The coverage tab is not available in this build.',
};

/** What the page hands every tab. */
export interface CaseTabContext {
  caseId: number;
  record: CaseRecord;
  caption: string;
  newSince: NewSinceBriefing | null;
  refreshSignal: RefreshSignal | null;
  operations: CasePageOperations;
  intelligence: CaseIntelligence;
  refetchCase: () => void;
}

export interface CaseTabBodyProps {
  tab: CaseTab;
  page: CaseTabContext;
}

/** Only the open tab's body is drawn. */
export function CaseTabBody({ tab, page }: CaseTabBodyProps) {
  const { operations } = page;
  const openDoc = (id: number) => {
    operations.setTab('Documents');
    operations.openCaseDocument(id);
  };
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
  return (
    <div className="p-4 md:p-6">
      <NotInThisBuild>{LATER[tab]}</NotInThisBuild>
    </div>
  );
}
