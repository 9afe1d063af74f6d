import type { RefreshSignal } from '../../../lib/refreshSignal';
import { BriefingPanel, type BriefingPanelProps } from './BriefingPanel';
import { DefenseBrief } from './DefenseBrief';
import type { OpenSource } from './SnapshotEdge';

export interface DefenseTabProps extends BriefingPanelProps {
  caseId: string | number;
  refreshSignal?: RefreshSignal | null;
  onOpenSource: OpenSource;
}

/** The Defense tab: the sealed application snapshot above the briefing and action items. */
export function DefenseTab({ caseId, refreshSignal, onOpenSource, ...briefing }: DefenseTabProps) {
  return (
    <div className="flex flex-col gap-4 p-4 md:p-6">
      <DefenseBrief caseId={caseId} refreshSignal={refreshSignal} onOpenSource={onOpenSource} />
      <BriefingPanel {...briefing} />
    </div>
  );
}
