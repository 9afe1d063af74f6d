import type { RefreshSignal } from '../../../../lib/refreshSignal';
import { MatterPulseCard } from '../../pulse/MatterPulseCard';
import { CaseOverview, type CaseOverviewProps } from './CaseOverview';

export interface OverviewTabProps extends CaseOverviewProps {
  refreshSignal: RefreshSignal | null;
  onOpenModules: () => void;
}

/** The Overview tab: the matter pulse over the case overview. */
export default function OverviewTab({ refreshSignal, onOpenModules, ...overview }: OverviewTabProps) {
  return (
    <div className="flex flex-col gap-4 p-4 md:p-6">
      <MatterPulseCard
        caseId={overview.caseId}
        refreshSignal={refreshSignal}
        onOpenDoc={overview.onOpenDoc}
        onOpenModules={onOpenModules}
      />
      <CaseOverview {...overview} />
    </div>
  );
}
