import { Link } from 'react-router';
import { NotInThisBuild } from '../../../components/NotInThisBuild';
import type { WorkflowTemplate } from '../model';
import { BetaHeading } from './BetaHeading';
import { WorkflowRunHistory } from './WorkflowRunHistory';

export interface WorkProductBodyProps {
  caseId: string | number;
  templates: readonly WorkflowTemplate[];
  historyKey: number;
  onOpenTab: (tab: string) => void;
}

const LINK = 'text-[12.5px] font-medium text-accent underline-offset-2 hover:underline';

/** What the drafts module holds instead of documents: links to the briefing and reports, and the run history. */
export function WorkProductBody({ caseId, templates, historyKey, onOpenTab }: WorkProductBodyProps) {
  return (
    <div className="flex flex-col gap-4">
      <p className="text-[12.5px] text-kes-muted">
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
      <NotInThisBuild>The statutory analysis is not available in this build.</NotInThisBuild>
      <section aria-label="Workflow run history" className="flex flex-col gap-2">
        <BetaHeading>Workflow run history</BetaHeading>
        <WorkflowRunHistory caseId={caseId} templates={templates} refreshKey={historyKey} />
      </section>
    </div>
  );
}
