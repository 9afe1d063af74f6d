import { CaseThread } from '../../thread';
import type { CaseTab } from '../addressState';
import { NotInThisBuild } from '../../../components/NotInThisBuild';

const LATER: Record<Exclude<CaseTab, 'Overview'>, string> = {
  Modules: 'The practice modules are not available in this build.',
  Documents: 'The documents tab is not available in this build.',
  Docket: 'The docket tab is not available in this build.',
  Defense: 'The defense brief and briefing are not available in this build.',
  Coverage: 'The coverage tab is not available in this build.',
};

export interface CaseTabBodyProps {
  tab: CaseTab;
  caseId: number;
}

/** Only the open tab's body is drawn. */
export function CaseTabBody({ tab, caseId }: CaseTabBodyProps) {
  if (tab !== 'Overview')
    return (
      <div className="p-4 md:p-6">
        <NotInThisBuild>{LATER[tab]}</NotInThisBuild>
      </div>
    );
  return (
    <div className="grid gap-4 p-4 md:p-6 lg:grid-cols-[minmax(0,1fr)_360px]">
      <NotInThisBuild>The matter pulse and the case overview are not available in this build.</NotInThisBuild>
      <aside
        aria-label="Overview side column"
        className="rounded-lg border border-kes-border-subtle bg-kes-surface p-3"
      >
        <CaseThread caseId={caseId} />
      </aside>
    </div>
  );
}
