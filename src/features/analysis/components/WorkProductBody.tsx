import { Link } from 'react-router';
import type { RefreshSignal } from '../../../lib/refreshSignal';
import type { EvidenceCitation } from '../../documents';
import type { WorkflowTemplate } from '../model';
import { BetaHeading } from './BetaHeading';
import { StatutoryAnalysisCard } from './StatutoryAnalysisCard';
import { WorkflowRunHistory } from './WorkflowRunHistory';

export interface WorkProductBodyProps {
  caseId: string | number;
  templates: readonly WorkflowTemplate[];
  onOpenTab: (tab: string) => void;
  onOpenDoc: (documentId: unknown, citation: EvidenceCitation) => void;
  venueName?: string | null;
  refreshSignal?: RefreshSignal | null;
}

const LINK = 'text-meta font-medium text-accent underline-offset-2 hover:underline';

/**
 * What the drafts module holds instead of documents: links to the briefing and reports, the
 * statutory analysis and the run history.
 */
export function WorkProductBody({
  caseId,
  templates,
  onOpenTab,
  onOpenDoc,
  venueName,
  refreshSignal,
}: WorkProductBodyProps) {
  return (
    <div className="flex flex-col gap-4">
      <p className="text-meta text-kes-muted">
        Everything produced on this case — workflow drafts (with downloads below), the case briefing, and
        exports. Filed and served documents live in the Documents tab.
      </p>
      <div className="flex flex-wrap gap-4">
        <button type="button" onClick={() => onOpenTab('Defense')} className={LINK}>
          Case briefing &amp; action items
        </button>
        <Link to="/reports" className={LINK}>
          Portfolio reports
        </Link>
      </div>
      <StatutoryAnalysisCard
        caseId={caseId}
        onOpenDoc={onOpenDoc}
        venueName={venueName}
        refreshSignal={refreshSignal}
      />
      <section aria-label="Workflow run history" className="flex flex-col gap-2">
        <BetaHeading>Workflow run history</BetaHeading>
        <WorkflowRunHistory caseId={caseId} templates={templates} />
      </section>
    </div>
  );
}
