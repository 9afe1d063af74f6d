import { useRef, useState } from 'react';
import { useVirtualizer } from '@tanstack/react-virtual';
import { IconSet } from '../../../components/icons';
import { useAccessRole } from '../../auth';
import { WORKFLOW_TEXTS, templateTitle, type WorkflowRun, type WorkflowTemplate } from '../model';
import { useRunHistory } from '../useRunHistory';
import { RunHistoryRow } from './RunHistoryRow';
import { RunOutputModal } from './RunOutputModal';

const ROW_HEIGHT = 53;
const LIST_HEIGHT = 448;

export interface WorkflowRunHistoryProps {
  caseId: string | number;
  templates: readonly WorkflowTemplate[];
}

/** The case's workflow runs, newest as the backend orders them, with output, download, removal and retry. */
export function WorkflowRunHistory({ caseId, templates }: WorkflowRunHistoryProps) {
  const { readOnly } = useAccessRole();
  const { runs, error, retrying, remove, retry } = useRunHistory(caseId);
  const [viewing, setViewing] = useState<WorkflowRun | null>(null);
  const scroller = useRef<HTMLDivElement>(null);
  // Only the rows in view (and a few around) are drawn, however long the history grows. The
  // rows read the virtualizer afresh on every render, so nothing memoised holds its functions.
  // eslint-disable-next-line react-hooks/incompatible-library
  const rows = useVirtualizer({
    count: runs?.length ?? 0,
    getScrollElement: () => scroller.current,
    estimateSize: () => ROW_HEIGHT,
    overscan: 8,
    getItemKey: (index) => String(runs?.[index]?.run_id ?? index),
    initialRect: { width: 0, height: LIST_HEIGHT },
  });

  if (runs === null)
    return (
      <p role="status" className="flex items-center text-meta text-kes-muted">
        <IconSet.LoaderCircle aria-hidden="true" className="h-3.5 w-3.5 animate-spin" /> Loading run history…
      </p>
    );
  if (runs.length === 0)
    return <p className="text-meta text-kes-muted">{error ?? WORKFLOW_TEXTS.historyEmpty}</p>;
  return (
    <>
      <div ref={scroller} className="max-h-[28rem] overflow-y-auto">
        <ul aria-label="Workflow runs" className="relative" style={{ height: rows.getTotalSize() }}>
          {rows.getVirtualItems().map(({ index, key, start }) => {
            const run = runs[index]!;
            return (
              <RunHistoryRow
                key={key}
                ref={rows.measureElement}
                index={index}
                total={runs.length}
                top={start}
                run={run}
                title={templateTitle(templates, run.template_id)}
                readOnly={readOnly}
                retrying={retrying.has(String(run.run_id))}
                onView={setViewing}
                onRemove={remove}
                onRetry={retry}
              />
            );
          })}
        </ul>
      </div>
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
