import type { ReactNode } from 'react';
import type { Silo } from '../../model';
import { flaggedProviders, PROVIDER_RISK_SILOS, providerCount, synthesisText } from '../../siloInspection';

interface Props {
  silo: Silo;
  slug: string;
  caseRecord: unknown;
  onAskSilo?: (question: string) => void;
}

function Block({ title, mark, children }: { title: string; mark?: string; children: ReactNode }) {
  return (
    <section className="mb-3 rounded-md border border-kes-border-subtle p-3">
      <h3 className="mb-1 text-meta font-semibold text-kes-ink">
        {title}
        {mark && <span className="font-normal text-granted"> {mark}</span>}
      </h3>
      {children}
    </section>
  );
}

/** What the silo's extraction holds for the case, as far as the case record says. */
export function SiloIntelligenceTab({ silo, slug, caseRecord, onAskSilo }: Props) {
  const flagged = flaggedProviders(caseRecord);
  const roster = providerCount(caseRecord);
  const synthesis = synthesisText(caseRecord);
  const name = silo.name || 'Intelligence Silo';
  const screensProviders = PROVIDER_RISK_SILOS.includes(slug);
  return (
    <>
      {flagged.length > 0 ? (
        <Block title="Dravolt Provider Risk Crosswalk">
          <ul className="flex flex-col gap-1">
            {flagged.map((provider, index) => (
              <li key={`${provider.name}-${index}`} className="flex items-center gap-2">
                <span className="font-medium text-kes-ink">{provider.name}</span>
                <span className="text-kes-muted">{provider.specialty}</span>
                <span className="rounded bg-denied-soft px-1.5 text-micro font-semibold text-denied">
                  FLAGGED
                </span>
              </li>
            ))}
          </ul>
        </Block>
      ) : (
        screensProviders &&
        roster !== null && (
          <Block title="Dravolt Provider Risk Crosswalk">
            <p className="text-kes-muted">
              None of the {roster} treating provider{roster === 1 ? '' : 's'} on this case is flagged.
            </p>
          </Block>
        )
      )}
      <Block title="Silo Extraction Status" mark=" Verified Structured Payload">
        <dl className="grid grid-cols-[auto_1fr] gap-x-3 gap-y-0.5">
          <dt className="text-kes-muted">Target Schema</dt>
          <dd className="font-mono text-mono-xs">{slug}_intelligence_v8</dd>
          <dt className="text-kes-muted">Extraction Engine</dt>
          <dd>Claude 3.5 Sonnet / Orvane</dd>
        </dl>
      </Block>
      {synthesis && (
        <Block title="Silo Fact Synthesis">
          <p className="text-kes-ink">{synthesis}</p>
        </Block>
      )}
      {onAskSilo && (
        <button
          type="button"
          onClick={() => onAskSilo(`Analyze ${name} silo intelligence for this case`)}
          className="rounded-md bg-ink-900 px-3 py-1.5 text-small font-medium text-ink-fill-foreground hover:opacity-90"
        >
          {` Ask Velbrook about ${name} intel`}
        </button>
      )}
    </>
  );
}
