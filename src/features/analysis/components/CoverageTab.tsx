import { FactRow } from '../../../components/FactRow';
import { IconSet } from '../../../components/icons';
import { orNotExtracted } from '../../../components/placeholders';
import { coverageHeading, coveragePolicies, coverageRows } from '../coverage';
import { BUTTON } from './tones';

export interface CoverageTabProps {
  /** The coverages query's data; anything but a list is no coverage. */
  coverages: unknown;
  /** While the first answer is awaited. */
  loading?: boolean;
  /** Why the coverages could not be read: an outage must not read as "no policies". */
  error?: string | null;
  onRetry?: () => void;
  retrying?: boolean;
}

/** The insurance policies recorded for the case, one card each. */
export function CoverageTab({
  coverages,
  loading = false,
  error = null,
  onRetry,
  retrying = false,
}: CoverageTabProps) {
  const policies = coveragePolicies(coverages);
  let body;
  if (error !== null)
    body = (
      <div role="alert" className="flex flex-wrap items-center gap-3 text-ui text-denied">
        <IconSet.AlertTriangle aria-hidden="true" className="h-4 w-4 shrink-0" />
        <span>The coverage for this case could not be loaded ({error}).</span>
        {onRetry && (
          <button type="button" onClick={onRetry} disabled={retrying} className={BUTTON}>
            {retrying && <IconSet.Loader2 aria-hidden="true" className="h-3.5 w-3.5 animate-spin" />}
            Retry
          </button>
        )}
      </div>
    );
  else if (loading)
    body = (
      <p role="status" className="flex items-center gap-2 text-ui text-kes-muted">
        <IconSet.Loader2 aria-hidden="true" className="h-4 w-4 animate-spin" />
        Loading coverage…
      </p>
    );
  else if (policies.length === 0)
    body = (
      <div className="flex flex-col items-center gap-2 rounded-lg border border-dashed border-kes-border-subtle px-4 py-10 text-center">
        <IconSet.Shield aria-hidden="true" className="h-6 w-6 text-kes-muted" />
        <p className="text-row font-medium text-kes-ink">Coverage not populated yet</p>
        <p className="text-meta text-kes-muted">
          No policies, carriers, or tender status have been recorded for this case.
        </p>
      </div>
    );
  else
    body = (
      <ul className="grid grid-cols-1 gap-4 xl:grid-cols-2">
        {policies.map((policy, index) => (
          <li key={String(policy.id ?? index)}>
            <section
              aria-label={coverageHeading(policy)}
              className="rounded-lg border border-kes-border-subtle bg-paper p-4"
            >
              <header className="mb-2 flex flex-wrap items-baseline gap-2">
                <h2 className="text-row font-semibold text-kes-ink">{coverageHeading(policy)}</h2>
                {policy.policy_number && (
                  <span className="font-mono text-small text-kes-muted">{policy.policy_number}</span>
                )}
              </header>
              {coverageRows(policy).map((row) => (
                <FactRow
                  key={row.label}
                  label={row.label}
                  value={row.value ?? orNotExtracted(null)}
                  mono={row.mono}
                />
              ))}
            </section>
          </li>
        ))}
      </ul>
    );
  return <div className="p-4 md:p-6">{body}</div>;
}
