import type { CostEstimate } from '../submissions';

/** The processing estimate of a draft: the cost span, the minutes and the backend's disclaimer. */
export function SubmissionEstimate({ estimate }: { estimate: CostEstimate | null | undefined }) {
  if (!estimate) return null;
  const minutes = Array.isArray(estimate.duration_minutes) ? estimate.duration_minutes : null;
  return (
    <p className="flex flex-wrap items-baseline gap-1.5 text-meta text-kes-ink">
      <span>Estimated processing:</span>
      <span className="font-mono">
        ${estimate.cost_usd_low ?? 0}–${estimate.cost_usd_high ?? 0}
      </span>
      {minutes && (
        <>
          <span>· roughly</span>
          <span className="font-mono">
            {minutes[0]}–{minutes[1]} min
          </span>
        </>
      )}
      {estimate.disclaimer && <span className="text-kes-muted">({estimate.disclaimer})</span>}
    </p>
  );
}
