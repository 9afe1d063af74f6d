import { CHIP_TONES } from '../../components/parts';
import { type IntakeRun } from '../../model';
import { runStatusTone } from '../model';
import { useRunStatus } from '../useRunStatus';

/** The started run and its status, followed until it ends. */
export function IntakeRunStatus({ run }: { run: IntakeRun }) {
  const { status, note, lost } = useRunStatus(run);
  const shown = status ?? 'started';
  return (
    <div aria-live="polite" className="space-y-1 text-meta">
      <div className="flex flex-wrap items-center gap-2">
        <span
          data-testid="intake-run-status"
          className={`rounded-full px-2 py-0.5 text-mono-xs font-medium ${CHIP_TONES[runStatusTone(shown)]}`}
        >
          {shown}
        </span>
        <span className="text-kes-ink">
          {run.status === 'already_running' ? 'This run was already in progress.' : 'Pipeline run enqueued.'}
        </span>
      </div>
      {run.workflow_id && (
        <p className="text-kes-muted">
          Workflow <code className="font-mono text-mono-xs text-kes-ink">{run.workflow_id}</code>
        </p>
      )}
      {note && <p className="text-kes-muted">{note}</p>}
      {lost && (
        <p className="text-kes-muted">The server no longer knows this run, so its status is not followed.</p>
      )}
    </div>
  );
}
