import { useState } from 'react';
import { IconSet } from '../../../components/icons';
import { useAccessRole } from '../../auth';
import { WORKFLOW_TEXTS, templateTitle, type WorkflowRun, type WorkflowTemplate } from '../model';
import { useRunHistory } from '../useRunHistory';
import { RunHistoryRow } from './RunHistoryRow';
import { RunOutputModal } from './RunOutputModal';

export interface WorkflowRunHistoryProps {
  caseId: string | number;
  templates: readonly WorkflowTemplate[];
  /** Any change reloads the list. */
  refreshKey: unknown;
}

/** The case's workflow runs, newest as the backend orders them, with output, download, removal and retry. */
export function WorkflowRunHistory({ caseId, templates, refreshKey }: WorkflowRunHistoryProps) {
  const { readOnly } = useAccessRole();
  const { runs, error, retrying, remove, retry } = useRunHistory(caseId, refreshKey);
  const [viewing, setViewing] = useState<WorkflowRun | null>(null);

  if (runs === null)
    return (
      <p role="status" className="flex items-center text-[12.5px] text-kes-muted">
        <IconSet.LoaderCircle aria-hidden="true" className="h-3.5 w-3.5 animate-spin" /> Loading run history…
      </p>
    );
  if (runs.length === 0)
    return <p className="text-[12.5px] text-kes-muted">{error ?? WORKFLOW_TEXTS.historyEmpty}</p>;
  return (
    <>
      <ul aria-label="Workflow runs" className="flex flex-col divide-y divide-hairline-row">
        {runs.map((run) => (
          <RunHistoryRow
            key={String(run.run_id)}
            run={run}
            title={templateTitle(templates, run.template_id)}
            readOnly={readOnly}
            retrying={retrying.has(String(run.run_id))}
            onView={setViewing}
            onRemove={remove}
            onRetry={retry}
          />
        ))}
      </ul>
      {viewing && (
        <RunOutputModal
          run={viewing}
          title={templateTitle(templates, viewing.template_id)}
          onClose={() => setViewing(null)}
        />
      )}
    </>
  );
}
