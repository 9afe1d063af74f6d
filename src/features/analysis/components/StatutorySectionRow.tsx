import { IconSet } from '../../../components/icons';
import type { EvidenceCitation } from '../../documents';
import {
  evidenceBadge,
  passageCitation,
  passagesOf,
  sectionSummary,
  type StatutorySection,
  type StatutorySectionResult,
} from '../statutory';
import { CHIP, CHIP_TONES, SECTION_HEADING, type Tone } from './tones';

const BADGE_TONE: Record<ReturnType<typeof evidenceBadge>['tone'], Tone> = {
  positive: 'good',
  warning: 'warning',
  neutral: 'neutral',
  muted: 'muted',
  faint: 'faint',
};

export function EvidenceStateBadge({ state }: { state: unknown }) {
  const badge = evidenceBadge(state);
  const Mark = badge.mark === 'check' ? IconSet.Check : badge.mark === 'alert' ? IconSet.AlertTriangle : null;
  return (
    <span className={`${CHIP} ${CHIP_TONES[BADGE_TONE[badge.tone]]}`}>
      {Mark && <Mark aria-hidden="true" className="h-3 w-3" />}
      {badge.label}
    </span>
  );
}

export interface StatutorySectionRowProps {
  section: StatutorySection;
  result: StatutorySectionResult | null;
  open: boolean;
  onToggle: () => void;
  onOpenDoc: (documentId: unknown, citation: EvidenceCitation) => void;
}

/** One Labor Law section: its row, and while open its summary and the passages behind it. */
export function StatutorySectionRow({
  section,
  result,
  open,
  onToggle,
  onOpenDoc,
}: StatutorySectionRowProps) {
  const panelId = `section-panel-${section.key}`;
  const buttonId = `section-button-${section.key}`;
  const summary = sectionSummary(result);
  const passages = passagesOf(result);
  return (
    <li className="rounded-md border border-kes-border-subtle bg-kes-surface">
      <button
        type="button"
        id={buttonId}
        aria-expanded={open}
        aria-controls={panelId}
        onClick={onToggle}
        className="flex w-full items-start gap-3 px-3 py-2.5 text-left hover:bg-bg-hover"
      >
        {open ? (
          <IconSet.ChevronDown aria-hidden="true" className="mt-0.5 h-4 w-4 shrink-0 text-kes-muted" />
        ) : (
          <IconSet.ChevronRight aria-hidden="true" className="mt-0.5 h-4 w-4 shrink-0 text-kes-muted" />
        )}
        <span className="min-w-0 flex-1">
          <span className="flex flex-wrap items-center gap-2">
            <span className="text-ui font-semibold text-kes-ink">{section.label}</span>
            <EvidenceStateBadge state={result?.evidence_state} />
          </span>
          <span className="block text-small text-kes-muted">{section.subtitle}</span>
        </span>
      </button>
      <div
        id={panelId}
        role="region"
        aria-labelledby={buttonId}
        hidden={!open}
        className="flex flex-col gap-2 border-t border-kes-border-subtle px-3 py-2.5 empty:hidden"
      >
        {open && result && (
          <>
            {summary && <p className="text-meta text-kes-ink">{summary}</p>}
            {passages.length > 0 && (
              <>
                <h5 className={SECTION_HEADING}>Supporting Evidence Passages</h5>
                <ul className="flex flex-col gap-1.5">
                  {passages.map((passage, index) => (
                    <li key={String(passage.passage_id ?? index)}>
                      <button
                        type="button"
                        onClick={() => onOpenDoc(passage.document_id, passageCitation(passage))}
                        className="block w-full rounded-md border border-kes-border-subtle px-2.5 py-1.5 text-left hover:bg-bg-hover"
                      >
                        <span className="block text-small font-medium text-accent">
                          {passage.citation_text || 'Document Record'}
                        </span>{' '}
                        {passage.verbatim_quote && (
                          <span className="block text-small text-kes-ink italic">
                            &quot;{passage.verbatim_quote}&quot;
                          </span>
                        )}
                      </button>
                    </li>
                  ))}
                </ul>
              </>
            )}
          </>
        )}
      </div>
    </li>
  );
}
