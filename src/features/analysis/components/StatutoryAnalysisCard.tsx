import { IconSet } from '../../../components/icons';
import { toPositiveId } from '../../../lib/ids';
import type { RefreshSignal } from '../../../lib/refreshSignal';
import type { EvidenceCitation } from '../../documents';
import {
  STATUTORY_SECTIONS,
  analysisVenue,
  crossReferencesOf,
  sectionResult,
  type LaborLawAnalysis,
} from '../statutory';
import { useStatutoryAnalysis } from '../useStatutoryAnalysis';
import { StatutorySectionRow } from './StatutorySectionRow';
import { BOX_TONES, SECTION_HEADING } from './tones';

export interface StatutoryAnalysisCardProps {
  caseId: string | number;
  onOpenDoc: (documentId: unknown, citation: EvidenceCitation) => void;
  venueName?: string | null;
  refreshSignal?: RefreshSignal | null;
}

const FRAME = 'flex flex-col gap-3 rounded-lg border border-kes-border-subtle bg-paper p-4';

function RecordStatus({ analysis }: { analysis: LaborLawAnalysis }) {
  const triable = analysis.has_triable_fact_issue;
  const tone = triable === true ? 'warning' : triable === false ? 'good' : 'neutral';
  return (
    <p className={`rounded-md border px-3 py-2 text-meta text-kes-ink ${BOX_TONES[tone]}`}>
      <span className="font-semibold">Record Status:</span> {analysis.record_status_summary}
    </p>
  );
}

/** How the case stands against each Labor Law section, with the passages that say so. */
export function StatutoryAnalysisCard({
  caseId,
  onOpenDoc,
  venueName,
  refreshSignal,
}: StatutoryAnalysisCardProps) {
  const { result, expanded, toggle } = useStatutoryAnalysis(caseId, refreshSignal);
  const valid = toPositiveId(caseId) !== null;

  let body;
  if (valid && result === null)
    body = (
      <p role="status" className="flex items-center gap-2 text-meta text-kes-muted">
        <IconSet.Loader2 aria-hidden="true" className="h-4 w-4 animate-spin" />
        Evaluating statutory decision graphs for matter #{caseId}...
      </p>
    );
  else if (result?.kind === 'failed')
    body = (
      <p role="alert" className="flex items-center gap-2 text-meta text-denied">
        <IconSet.AlertTriangle aria-hidden="true" className="h-4 w-4 shrink-0" />
        {result.message}
      </p>
    );
  else if (!result?.analysis)
    body = <p className="text-meta text-kes-muted">No statutory evaluation recorded for this case.</p>;
  else {
    const { analysis } = result;
    const references = crossReferencesOf(analysis);
    body = (
      <>
        <header>
          <h4 className="text-row font-semibold text-kes-ink">M5 Legal Facts-to-Law Engine</h4>
          <p className="text-small text-kes-muted">{analysisVenue(venueName, analysis)}</p>
        </header>
        {analysis.record_status_summary && <RecordStatus analysis={analysis} />}
        <ul className="flex flex-col gap-2">
          {STATUTORY_SECTIONS.map((section) => (
            <StatutorySectionRow
              key={section.key}
              section={section}
              result={sectionResult(analysis, section.key)}
              open={expanded === section.key}
              onToggle={() => toggle(section.key)}
              onOpenDoc={onOpenDoc}
            />
          ))}
        </ul>
        {references.length > 0 && (
          <section aria-label="Companion Cross-References" className="flex flex-col gap-2">
            <h5 className={SECTION_HEADING}>Companion Cross-References</h5>
            <ul className="grid grid-cols-1 gap-2 md:grid-cols-2">
              {references.map((reference, index) => (
                <li key={index} className="rounded-md bg-bg-muted px-3 py-2">
                  <p className="text-meta font-medium text-kes-ink">{reference.topic}</p>
                  <p className="text-small text-kes-muted">{reference.details}</p>
                </li>
              ))}
            </ul>
          </section>
        )}
      </>
    );
  }
  return (
    <section aria-label="Statutory analysis" className={FRAME}>
      {body}
    </section>
  );
}
