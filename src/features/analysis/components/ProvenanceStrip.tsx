import { provenanceDetail, type ModuleProvenance } from '../modules';

/** The freshness of the deposition projection, shown in the discovery module. */
export function ProvenanceStrip({ provenance }: { provenance: ModuleProvenance }) {
  const { stale, evidenceAt } = provenance;
  return (
    <div
      role="group"
      aria-label="Deposition projection"
      className="flex flex-wrap items-center gap-x-3 gap-y-1 rounded-md bg-bg-muted px-3 py-2 text-small"
    >
      <span className="font-medium text-kes-ink">Deposition projection</span>
      <span
        className={`rounded px-1.5 py-px text-caption font-medium ${stale ? 'bg-denied-faint text-partial' : 'bg-bg-tint text-granted'}`}
      >
        {stale ? 'Stale' : 'Current'}
      </span>
      <span className="text-kes-muted">{provenanceDetail(provenance)}</span>
      {stale && evidenceAt && <span className="text-kes-muted">evidence updated {evidenceAt}</span>}
    </div>
  );
}
