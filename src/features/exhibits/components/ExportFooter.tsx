import { Spinner } from '../../../components/Spinner';
import type { useExhibitExport } from '../useExhibitExport';
import { ExportResult } from './ExportResult';

type ExportState = ReturnType<typeof useExhibitExport>;

function CheckAgain({ onClick }: { onClick: () => void }) {
  return (
    <button
      type="button"
      onClick={onClick}
      className="self-start rounded border border-kes-border px-2 py-0.5 text-mono-xs hover:bg-bg-hover"
    >
      Check again
    </button>
  );
}

/** Where the export stands: its result, its progress, or why it stopped. */
export function ExportFooter({ state }: { state: ExportState }) {
  const { ref, job, jobStatus, pollHealth, restart, submission, error, inProgress, result } = state;
  const progress =
    pollHealth === 'reconnecting'
      ? 'Reconnecting — export still running on the server…'
      : jobStatus === 'working'
        ? 'Assembling export…'
        : 'Export queued…';
  return (
    <div className="flex flex-col gap-1.5 text-small" aria-live="polite">
      {result && <ExportResult job={result} />}
      {inProgress && (
        <p className="flex items-center gap-1.5 text-kes-muted">
          <Spinner />
          {progress}
        </p>
      )}
      {ref && pollHealth === 'halted' && (
        <>
          <p className="text-partial">
            Lost connection checking export status — the export keeps running on the server.
          </p>
          <CheckAgain onClick={restart} />
        </>
      )}
      {ref && pollHealth === 'unavailable' && (
        <>
          <p className="text-partial">Export service updating, try again shortly.</p>
          <CheckAgain onClick={restart} />
        </>
      )}
      {ref && pollHealth === 'stalled' && (
        <>
          <p className="text-partial">
            The export is taking longer than usual — it keeps running on the server. Check again in a while.
          </p>
          <CheckAgain onClick={restart} />
        </>
      )}
      {jobStatus === 'failed' && (
        <>
          <p role="alert" className="text-denied">
            Export failed{job?.error ? ` — ${job.error}` : '.'}
          </p>
          <button
            type="button"
            onClick={state.retry}
            className="self-start rounded border border-kes-border px-2 py-0.5 text-mono-xs hover:bg-bg-hover"
          >
            Retry export
          </button>
        </>
      )}
      {jobStatus === 'expired' && (
        <p className="text-partial">This export's links expired. Run a new export to get fresh links.</p>
      )}
      {submission === 'unavailable' && <p className="text-kes-muted">Export service not deployed yet.</p>}
      {submission === 'error' && error && (
        <p role="alert" className="text-denied">
          {error}
        </p>
      )}
    </div>
  );
}
