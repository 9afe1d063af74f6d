import type { ReactNode } from 'react';
import { orNotOnFile } from '../../../../components/placeholders';
import { formatDateOnly, formatShortDate, humanizeValue } from '../../../../lib/format';
import { caseEmployer, defenseCounselLabel, latestIntelligenceAt, type CaseRecord } from '../../../cases';
import { Card } from '../../components/Card';
import { AskFactCard, FactCard } from './FactCard';

interface Fact {
  label: string;
  value: ReactNode;
  mono?: boolean;
  question?: string;
  /** A fact card: writers may correct this case field. */
  field?: string;
}

const QUESTIONS = {
  counsel:
    'Who is the current defense counsel on this case? Explain the full representation picture, including any substitutions, multiple firms, or complications, and cite the source documents.',
  status:
    'What is the current status and procedural posture of this case? What happened most recently and what is coming next?',
  intelligence:
    'Summarize the latest intelligence updates on this case. What changed recently, and what should management know right now?',
};

function factsOf(c: CaseRecord, caseId: number, lastUpdate: string | null): Fact[] {
  return [
    { label: 'Kestrin case ID', value: `KES-${caseId}`, mono: true },
    { label: 'Index number', value: orNotOnFile(c.nyscef_index_number), mono: true },
    { label: 'County / venue', value: orNotOnFile(c.county, humanizeValue), field: 'county' },
    { label: 'Court', value: orNotOnFile(c.court), field: 'court' },
    { label: 'Assigned judge', value: orNotOnFile(c.assigned_judge), field: 'assigned_judge' },
    { label: 'Plaintiff employer', value: orNotOnFile(caseEmployer(c)) },
    { label: 'Defense counsel', value: orNotOnFile(defenseCounselLabel(c)), question: QUESTIONS.counsel },
    { label: 'Accident date', value: orNotOnFile(c.accident_date, formatDateOnly), mono: true },
    {
      label: 'Case status',
      value: orNotOnFile(c.case_status, humanizeValue),
      question: QUESTIONS.status,
      field: 'case_status',
    },
    {
      label: 'Last intelligence update',
      value: lastUpdate ?? <span className="text-kes-muted italic">Not run</span>,
      mono: true,
      question: QUESTIONS.intelligence,
    },
  ];
}

export interface CasePostureCardProps {
  c: CaseRecord;
  caseId: number;
  caption: string;
  canEdit: boolean;
  askKestrin: (question: string) => void;
  onCorrected: () => void;
}

/** Who and where the case is, how fresh its intelligence is, and the facts writers may correct. */
export function CasePostureCard({
  c,
  caseId,
  caption,
  canEdit,
  askKestrin,
  onCorrected,
}: CasePostureCardProps) {
  const lastUpdate = formatShortDate(latestIntelligenceAt(c));
  const briefed = formatShortDate(c.case_briefing?.generated_at);
  const identifiers = [
    `KES-${caseId}`,
    c.nyscef_index_number ? `Index ${c.nyscef_index_number}` : null,
    c.county ? `${c.county} County` : null,
  ].filter(Boolean);
  return (
    <Card
      title="Case Posture"
      action={
        <span className="text-caption text-kes-muted">
          {lastUpdate ? `Last intelligence update ${lastUpdate}` : 'Intelligence not run'}
        </span>
      }
    >
      <div className="flex flex-wrap items-start justify-between gap-4">
        <div className="min-w-0">
          <h3 className="text-section-title font-semibold tracking-tight text-kes-ink">{caption}</h3>
          <p className="mt-1 flex flex-wrap gap-x-3 font-mono text-caption text-kes-muted">
            {identifiers.map((text) => (
              <span key={text}>{text}</span>
            ))}
          </p>
        </div>
        <div className="rounded-md border border-kes-border-subtle px-3 py-2 text-small">
          <div className="text-micro font-medium tracking-wide text-kes-muted uppercase">
            Intelligence Freshness
          </div>
          <div className="font-mono text-kes-ink">{lastUpdate ?? 'Pending'}</div>
          <div className="text-kes-muted">
            {briefed ? `Briefing generated ${briefed}` : 'Briefing pending'}
          </div>
        </div>
      </div>
      {/* Columns by the card's own width: beside the thread and the sidecar it is narrow at any
          window width, and three columns there cut every fact. */}
      <div className="mt-4 @container">
        <div className="grid gap-2 @md:grid-cols-2 @3xl:grid-cols-3">
          {factsOf(c, caseId, lastUpdate).map(({ field, ...fact }) =>
            field ? (
              <FactCard
                key={fact.label}
                {...fact}
                caseId={caseId}
                field={field}
                raw={c[field as keyof CaseRecord]}
                canEdit={canEdit}
                onAsk={askKestrin}
                onCorrected={onCorrected}
              />
            ) : (
              <AskFactCard key={fact.label} {...fact} onAsk={askKestrin} />
            ),
          )}
        </div>
      </div>
    </Card>
  );
}
