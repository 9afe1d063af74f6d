import { formatCount } from '../../../lib/format';
import { usePipelineStats } from '../api';
import { statTileValues } from '../statTiles';
import { QueryStatus } from './WorkbenchControls';

export interface StatTileProps {
  testId: string;
  value: number | null | undefined;
  label: string;
  danger?: boolean;
  muted?: boolean;
}

export function StatTile({ testId, value, label, danger = false, muted = false }: StatTileProps) {
  const shown = typeof value === 'number' && Number.isFinite(value) ? value : 0;
  return (
    <div
      data-testid={testId}
      className={`flex flex-col gap-1 rounded-lg border px-3 py-2.5 ${
        danger ? 'border-denied-soft bg-denied-faint' : 'border-kes-border-subtle bg-kes-surface-muted'
      }`}
    >
      <span
        className={`font-mono text-title leading-none font-semibold ${
          danger ? 'text-denied' : muted ? 'text-kes-muted' : 'text-kes-ink'
        }`}
      >
        {formatCount(shown)}
      </span>
      <span className="text-mono-xs text-kes-muted">{label}</span>
    </div>
  );
}

/** The "Status" section: the portfolio's live counts. */
export function PipelineStatusTiles() {
  const stats = usePipelineStats();
  if (!stats.isSuccess) return <QueryStatus query={stats} loading="Loading stats…" />;
  const values = statTileValues(stats.data);
  return (
    <div className="flex flex-col gap-3">
      <p className="flex items-center gap-2 text-mono-xs text-kes-muted">
        <span aria-hidden="true" className="h-2 w-2 rounded-full bg-granted" />
        Live diagnostics · read-only · refreshes automatically
      </p>
      <div className="grid grid-cols-2 gap-2 sm:grid-cols-3 lg:grid-cols-5">
        <StatTile testId="stat-needs-review" value={values.needsReview} label="Classification review" />
        <StatTile testId="stat-processing" value={values.processing} label="Processing" />
        <StatTile testId="stat-pending-runnable" value={values.ready} label="Ready to process" />
        <StatTile
          testId="stat-failed-attention"
          value={values.needsAttention}
          label="Needs attention"
          danger={values.needsAttention > 0}
        />
        <StatTile testId="stat-completed" value={values.completed} label="Completed (7d)" muted />
      </div>
      {values.showWorkerNotice && (
        <p className="text-small text-partial">
          No standalone queue worker is running — queued documents drain through manually triggered pipeline
          runs, not on their own.
        </p>
      )}
    </div>
  );
}
