import type { ReactNode } from 'react';
import {
  assertionText,
  citationConfidence,
  evidenceTraceOf,
  extractionRefs,
  formatPercent,
  locatorParts,
  modelRunOf,
  traceStatusLabel,
  type EvidenceCitation,
} from '../../evidence';
import { LocationChips } from './LocationChips';

// Trace fields arrive as loose JSON: only text and numbers are shown.
function plain(value: unknown): string {
  if (typeof value === 'string') return value.trim();
  return typeof value === 'number' && Number.isFinite(value) ? String(value) : '';
}

function modelRunText(citation: EvidenceCitation): string {
  const run = modelRunOf(citation);
  if (!run) return '';
  const names = [run.provider, run.model, run.route].map(plain).filter(Boolean).join(' / ');
  const tokens = plain(run.context_tokens);
  return tokens ? `${names} · ${tokens} ctx` : names;
}

function Section({ title, children }: { title: string; children: ReactNode }) {
  return (
    <section className="flex flex-col gap-1">
      <h4 className="text-kicker font-semibold tracking-wide text-kes-muted uppercase">{title}</h4>
      {children}
    </section>
  );
}

/** How the backend traced the citation: the claim, the extracted rows, the locator, the model run. */
export function AuditTrail({ citation }: { citation: EvidenceCitation }) {
  if (!evidenceTraceOf(citation)) return null;
  const summary = [traceStatusLabel(citation), formatPercent(citationConfidence(citation))]
    .filter(Boolean)
    .join(' · ');
  const claim = assertionText(citation).trim();
  const refs = extractionRefs(citation).map((ref) => ({
    source: [plain(ref.table), plain(ref.row_id)].filter(Boolean).join(' #'),
    cite: plain(ref.cite),
  }));
  const parts = locatorParts(citation);
  const run = modelRunText(citation);
  return (
    <details className="rounded-md border border-kes-border-subtle text-small">
      <summary className="cursor-pointer px-2.5 py-1.5 font-medium text-kes-ink">
        Audit Trail
        {summary && <span className="font-normal text-kes-muted">{` ${summary}`}</span>}
      </summary>
      <div className="flex flex-col gap-3 border-t border-kes-border-subtle px-2.5 py-2">
        {claim && (
          <Section title="Claim Checked">
            <p className="text-kes-ink">{claim}</p>
          </Section>
        )}
        {refs.length > 0 && (
          <Section title="Extraction Source">
            <ul className="flex flex-col gap-0.5">
              {refs.map((ref, index) => (
                <li key={index} className="text-kes-ink">
                  <span className="font-mono">{ref.source}</span>
                  {ref.cite && <span className="text-kes-muted">{` · ${ref.cite}`}</span>}
                </li>
              ))}
            </ul>
          </Section>
        )}
        {parts.length > 0 && (
          <Section title="Locator">
            <LocationChips chips={parts} />
          </Section>
        )}
        {run && (
          <Section title="Model Run">
            <p className="font-mono text-caption text-kes-ink">{run}</p>
          </Section>
        )}
      </div>
    </details>
  );
}
