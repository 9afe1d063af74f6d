import { memo, type Ref } from 'react';
import { IconSet } from '../../../components/icons';
import { WORKFLOW_RUN_STATES, runStateOf, runTimeLine, type WorkflowRun } from '../model';
import { downloadRunDocument } from '../runDownload';
import { RunStateMark } from './RunStateMark';

export interface RunHistoryRowProps {
  /** The row's place in the whole history, which is drawn only in part. */
  index: number;
  total: number;
  /** Offset from the top of the list, in pixels. */
  top: number;
  ref: Ref<HTMLLIElement>;
  run: WorkflowRun;
  title: string;
  readOnly: boolean;
  retrying: boolean;
  onView: (run: WorkflowRun) => void;
  onRemove: (run: WorkflowRun) => void;
  onRetry: (run: WorkflowRun) => void;
}

const ACTION =
  'flex items-center gap-1 rounded-md px-2 py-1 text-small font-medium text-kes-muted hover:bg-bg-hover hover:text-kes-ink disabled:opacity-50';

/** One run of the history: only its own changes draw it again. */
export const RunHistoryRow = memo(function RunHistoryRow({
  index,
  total,
  top,
  ref,
  run,
  title,
  readOnly,
  retrying,
  onView,
  onRemove,
  onRetry,
}: RunHistoryRowProps) {
  const state = runStateOf(run.status);
  const { label } = WORKFLOW_RUN_STATES[state];
  const viewable = state === 'complete' && typeof run.output === 'string' && run.output !== '';
  return (
    <li
      ref={ref}
      data-index={index}
      aria-setsize={total}
      aria-posinset={index + 1}
      style={{ transform: `translateY(${top}px)` }}
      className="absolute top-0 left-0 flex w-full flex-wrap items-center gap-x-3 gap-y-1 border-b border-hairline-row py-2"
    >
      <RunStateMark state={state} />
      <div className="min-w-0 flex-1">
        <button
          type="button"
          title={viewable ? 'View output' : undefined}
          aria-disabled={!viewable}
          onClick={() => viewable && onView(run)}
          className={`flex max-w-full items-baseline gap-2 text-left ${viewable ? 'hover:underline' : 'cursor-default'}`}
        >
          <span className="truncate text-ui font-medium text-kes-ink">{title}</span>
          <span className="shrink-0 text-mono-xs text-kes-muted">{label}</span>
        </button>
        <p className="text-mono-xs text-kes-muted">{runTimeLine(run)}</p>
      </div>
      {state === 'complete' && (
        <button
          type="button"
          title="Download as Word Document"
          onClick={() => downloadRunDocument(run.run_id, title)}
          className={ACTION}
        >
          Download
        </button>
      )}
      {!readOnly && state === 'failed' && (
        <button type="button" disabled={retrying} onClick={() => onRetry(run)} className={ACTION}>
          {retrying ? (
            <IconSet.LoaderCircle aria-hidden="true" className="h-3.5 w-3.5 animate-spin" />
          ) : (
            <IconSet.RotateCcw aria-hidden="true" className="h-3.5 w-3.5" />
          )}
          Retry
        </button>
      )}
      {!readOnly && (state === 'complete' || state === 'failed') && (
        <button
          type="button"
          title="Remove from history"
          aria-label="Remove run from history"
          onClick={() => onRemove(run)}
          className={ACTION}
        >
          <IconSet.Trash2 aria-hidden="true" className="h-3.5 w-3.5" />
        </button>
      )}
    </li>
  );
});
