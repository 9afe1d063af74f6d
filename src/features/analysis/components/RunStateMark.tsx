import { IconSet } from '../../../components/icons';
import { WORKFLOW_RUN_STATES, type WorkflowRunState } from '../model';

const MARKS = {
  queued: { Icon: IconSet.Clock, className: 'text-kes-muted' },
  running: { Icon: IconSet.LoaderCircle, className: 'animate-spin text-accent' },
  complete: { Icon: IconSet.CircleCheck, className: 'text-granted' },
  failed: { Icon: IconSet.CircleAlert, className: 'text-denied' },
} as const;

/** The status mark of a run; its label is read out beside it. */
export function RunStateMark({ state }: { state: WorkflowRunState }) {
  const { Icon, className } = MARKS[state];
  return (
    <Icon
      aria-hidden="true"
      data-run-state={WORKFLOW_RUN_STATES[state].tone}
      className={`h-3.5 w-3.5 shrink-0 ${className}`}
    />
  );
}
