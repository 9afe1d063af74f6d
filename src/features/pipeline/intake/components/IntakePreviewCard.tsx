import type { ReactNode } from 'react';
import { IconSet } from '../../../../components/icons';
import { CHIP_TONES } from '../../components/parts';
import { formatBytes, type IntakeManifest } from '../../model';
import { capitalised, complexityTone, compositionLine, countOf, duplicatesLine, usd } from '../model';
import { ManifestTile } from './ManifestTile';

const titleClass = 'text-kicker font-semibold tracking-[0.1em] text-kes-muted uppercase';
const tagClass = 'rounded bg-bg-muted px-1.5 py-0.5 text-badge font-medium text-kes-muted';

function Scope({ scope }: { scope: NonNullable<IntakeManifest['scope']> }) {
  const factors = scope.complexity_factors ?? [];
  return (
    <section aria-label="Scope" className="space-y-1.5">
      <div className="flex items-center gap-2">
        <h4 className={titleClass}>Scope</h4>
        <span
          className={`rounded-full px-2 py-0.5 text-mono-xs font-medium ${CHIP_TONES[complexityTone(scope.complexity)]}`}
        >
          {`${scope.complexity ?? 'unknown'} complexity`}
        </span>
        <span className={tagClass}>Provisional</span>
      </div>
      <dl className="grid grid-cols-2 gap-x-4 text-meta">
        <dt className="text-kes-muted">Est. processing time</dt>
        <dd className="text-kes-ink tabular-nums">{`~${scope.estimated_minutes_low ?? 0}–${scope.estimated_minutes_high ?? 0} min`}</dd>
        <dt className="text-kes-muted">OCR-likely</dt>
        <dd className="text-kes-ink tabular-nums">{`${scope.ocr_likely_docs ?? 0} docs`}</dd>
      </dl>
      {factors.length > 0 && (
        <ul className="list-disc pl-5 text-meta text-kes-ink">
          {factors.map((factor, index) => (
            <li key={index}>{factor}</li>
          ))}
        </ul>
      )}
      {(scope.risk_flags ?? []).map((flag, index) =>
        flag.level === 'warning' ? (
          <p key={index} className="flex items-start gap-1.5 text-meta text-partial">
            <IconSet.AlertTriangle aria-hidden="true" className="mt-0.5 h-3.5 w-3.5 shrink-0" />
            {flag.message}
          </p>
        ) : (
          <p key={index} className="flex items-start gap-1.5 text-meta text-kes-muted">
            <IconSet.Info aria-hidden="true" className="mt-0.5 h-3.5 w-3.5 shrink-0" />
            {flag.message}
          </p>
        ),
      )}
    </section>
  );
}

function Estimate({ estimate }: { estimate: NonNullable<IntakeManifest['estimate']> }) {
  const assumptions = estimate.assumptions ?? [];
  return (
    <section aria-label="Estimate" className="space-y-1.5">
      <div className="flex items-center gap-2">
        <h4 className={titleClass}>Estimate</h4>
        <span className={tagClass}>Internal · provisional</span>
      </div>
      <dl className="grid grid-cols-3 gap-3 text-meta">
        {[
          ['Extractable docs', String(estimate.extractable_docs ?? 0)],
          ['Internal cost', usd(estimate.internal_cost_usd)],
          [`Client price (×${estimate.margin_multiplier ?? ''})`, usd(estimate.client_price_usd)],
        ].map(([label, value]) => (
          <div key={label}>
            <dt className="text-kes-muted">{label}</dt>
            <dd className="text-lead font-semibold text-kes-ink tabular-nums">{value}</dd>
          </div>
        ))}
      </dl>
      {assumptions.length > 0 && (
        <details className="text-meta">
          <summary className="cursor-pointer text-kes-muted">Assumptions</summary>
          <ul className="mt-1 list-disc pl-5 text-kes-ink">
            {assumptions.map((assumption, index) => (
              <li key={index}>{assumption}</li>
            ))}
          </ul>
        </details>
      )}
    </section>
  );
}

export interface IntakePreviewCardProps {
  manifest: IntakeManifest;
  /** The run row, under the preview. */
  children: ReactNode;
}

export function IntakePreviewCard({ manifest, children }: IntakePreviewCardProps) {
  const unsupported = countOf(manifest.unsupported);
  const oversized = countOf(manifest.oversized);
  const duplicates = countOf(manifest.duplicate_candidates);
  const composition = manifest.by_type ?? [];
  return (
    <section
      aria-label="Folder preview"
      className="space-y-4 rounded-lg border border-kes-border-subtle bg-kes-surface-raised p-4"
    >
      <div className="grid grid-cols-2 gap-2 sm:grid-cols-5">
        <ManifestTile icon={IconSet.Files} label="Files" value={manifest.file_count ?? 0} />
        <ManifestTile icon={IconSet.HardDrive} label="Total size" value={formatBytes(manifest.total_bytes)} />
        <ManifestTile icon={IconSet.FileText} label="Extractable" value={manifest.supported_count ?? 0} />
        <ManifestTile
          icon={IconSet.FileX}
          label="Unsupported"
          value={unsupported}
          tone={unsupported > 0 ? 'amber' : 'slate'}
        />
        <ManifestTile
          icon={IconSet.FileWarning}
          label="Oversized"
          value={oversized}
          tone={oversized > 0 ? 'red' : 'slate'}
        />
      </div>
      {manifest.scope && <Scope scope={manifest.scope} />}
      {composition.length > 0 && (
        <section aria-label="Composition" className="space-y-1">
          <h4 className={titleClass}>Composition</h4>
          <ul className="divide-y divide-hairline-row text-meta">
            {composition.map((entry, index) => (
              <li key={index} className="flex justify-between gap-3 py-1">
                <span className="text-kes-ink">{capitalised(entry.category)}</span>
                <span className="text-kes-muted tabular-nums">{compositionLine(entry)}</span>
              </li>
            ))}
          </ul>
        </section>
      )}
      {duplicates > 0 && (
        <div className="rounded-md border border-partial/40 bg-partial/10 px-3 py-2 text-meta text-partial">
          <p className="font-medium">{duplicatesLine(duplicates)}</p>
          <p>
            Matched by filename. Content-hash dedup still runs at ingest, so exact duplicates are skipped
            automatically.
          </p>
        </div>
      )}
      {manifest.estimate && <Estimate estimate={manifest.estimate} />}
      {children}
    </section>
  );
}
