import { lostRunText, type WorkflowTemplate } from '../model';
import type { WorkflowRunControl } from '../useWorkflowRun';
import { BetaHeading } from './BetaHeading';
import { WorkflowProgress } from './WorkflowProgress';

export interface ModuleWorkflowsProps {
  title: string;
  workflows: readonly WorkflowTemplate[];
  run: WorkflowRunControl;
}

/** A module's "Workflows" section: one button per template, or the progress of the run being followed. */
export function ModuleWorkflows({ title, workflows, run }: ModuleWorkflowsProps) {
  const { active, startingId, lost, start } = run;
  const lostHere = lost && workflows.some((t) => t.id === lost.templateId) ? lost : null;
  return (
    <section aria-label={`${title} workflows`} className="flex flex-col gap-2">
      <BetaHeading>Workflows</BetaHeading>
      <div className="flex flex-wrap gap-2">
        {workflows.map((template) =>
          active && active.templateId === template.id ? (
            <div key={template.id} className="basis-full">
              <WorkflowProgress run={active} />
            </div>
          ) : (
            <button
              key={template.id}
              type="button"
              title={template.description ?? undefined}
              disabled={startingId !== null}
              onClick={() => start(template)}
              className="rounded-md border border-hairline-input bg-bg-muted px-3 py-1.5 text-meta font-medium text-kes-ink hover:bg-bg-hover disabled:cursor-not-allowed disabled:opacity-50"
            >
              {template.title || template.id}
            </button>
          ),
        )}
      </div>
      {lostHere && (
        <p role="status" className="text-small text-partial">
          {lostRunText(lostHere.title)}
        </p>
      )}
    </section>
  );
}
