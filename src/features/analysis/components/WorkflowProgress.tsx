import { IconSet } from '../../../components/icons';
import { stageProgress, type ActiveWorkflowRun } from '../model';

/** The row of the run being followed: its title with a spinner, a bar for its stage and the stage's text. */
export function WorkflowProgress({ run }: { run: ActiveWorkflowRun }) {
  const { width, text } = stageProgress(run.stage);
  return (
    <div
      role="status"
      aria-label={`${run.templateTitle} progress`}
      className="flex flex-col gap-1.5 rounded-md bg-bg-tint px-3 py-2"
    >
      <span className="flex items-center gap-2 text-ui font-medium text-kes-ink">
        <IconSet.LoaderCircle aria-hidden="true" className="h-3.5 w-3.5 animate-spin text-accent" />
        {run.templateTitle}
      </span>
      <div
        role="progressbar"
        aria-label={`${run.templateTitle} stage`}
        aria-valuemin={0}
        aria-valuemax={100}
        aria-valuenow={width}
        className="h-1.5 overflow-hidden rounded-full bg-hairline-track"
      >
        <div
          className="h-full rounded-full bg-accent transition-[width] duration-500"
          style={{ width: `${width}%` }}
        />
      </div>
      {text && <span className="text-small text-kes-muted">{text}</span>}
    </div>
  );
}
