import { Link } from 'react-router';
import { IconSet } from '../../../components/icons';
import type { CaseRecord } from '../../cases';
import type { NewSinceBriefing } from '../../pipeline';
import { SIDECAR_MODES, type SidecarMode } from '../../../lib/caseSidecar';
import { headerFacts } from '../headerFacts';
import { IntelligenceUpdateButton } from '../intelligence/IntelligenceUpdateButton';
import { RegenerateBriefingButton } from '../intelligence/RegenerateBriefingButton';
import type { CaseIntelligence } from '../intelligence/useCaseIntelligence';

export interface CaseHeaderProps {
  record: CaseRecord;
  routeId: string;
  caption: string;
  newSince: NewSinceBriefing | null;
  sidecar: SidecarMode | null;
  readOnly: boolean;
  intelligence: CaseIntelligence;
  onToggleSidecar: (mode: SidecarMode) => void;
}

export function CaseHeader({
  record,
  routeId,
  caption,
  newSince,
  sidecar,
  readOnly,
  intelligence,
  onToggleSidecar,
}: CaseHeaderProps) {
  const facts = headerFacts(record);
  const intel = sidecar === SIDECAR_MODES.INTELLIGENCE;
  const ask = sidecar === SIDECAR_MODES.ASK;
  return (
    <header className="border-b border-kes-border-subtle px-4 py-3 md:px-6">
      {/* The actions share the first line with the way back, so the caption and the facts below
          them have the header's whole width. */}
      <div className="flex flex-wrap items-center justify-between gap-x-4 gap-y-2">
        <div className="flex items-center gap-3 text-small text-kes-muted">
          <Link to="/cases" className="inline-flex items-center gap-1 hover:text-kes-ink">
            <IconSet.ArrowLeft aria-hidden="true" className="h-3.5 w-3.5" />
            Back to cases
          </Link>
          <span className="font-mono tracking-wide">KES-{routeId}</span>
          {newSince?.has_briefing === false && (
            <span className="rounded-full bg-bg-muted px-2 py-0.5 text-caption">No briefing yet</span>
          )}
        </div>
        <div className="flex items-center gap-2">
          {!readOnly && (
            <div className="hidden items-center gap-2 md:flex">
              <IntelligenceUpdateButton
                extracting={intelligence.extracting}
                extractStatus={intelligence.extractStatus}
                disabled={intelligence.busy}
                onClick={intelligence.startIntelligenceUpdate}
                onDismiss={intelligence.dismissStatus}
              />
              <RegenerateBriefingButton
                regenerating={intelligence.regenerating}
                disabled={intelligence.busy}
                onClick={intelligence.regenerateBriefing}
              />
            </div>
          )}
          <button
            type="button"
            aria-label="Open case intelligence"
            aria-pressed={intel}
            onClick={() => onToggleSidecar(SIDECAR_MODES.INTELLIGENCE)}
            className="inline-flex items-center gap-1.5 rounded-md border border-kes-border px-2.5 py-1.5 text-small font-medium text-kes-ink hover:bg-bg-hover aria-pressed:bg-bg-muted"
          >
            <IconSet.Sparkle aria-hidden="true" className="h-3.5 w-3.5" />
            <span className="hidden xl:inline">Intelligence</span>
          </button>
          {!readOnly && (
            <button
              type="button"
              aria-label="Chat with Ask Velbrook"
              aria-pressed={ask}
              onClick={() => onToggleSidecar(SIDECAR_MODES.ASK)}
              className="inline-flex items-center gap-1.5 rounded-md bg-ink-900 px-2.5 py-1.5 text-small font-medium text-ink-fill-foreground aria-pressed:opacity-80"
            >
              <IconSet.MessageSquare aria-hidden="true" className="h-3.5 w-3.5" />
              <span className="hidden sm:inline">Ask Velbrook</span>
            </button>
          )}
        </div>
      </div>
      <h1 dir="auto" className="mt-1 text-title font-semibold tracking-tight break-words text-kes-ink">
        {caption}
      </h1>
      {facts.length > 0 && (
        <dl className="mt-2 hidden flex-wrap gap-x-6 gap-y-2 md:flex">
          {facts.map(({ label, value }) => (
            <div key={label} className="flex flex-col">
              <dt className="text-micro font-medium tracking-wide text-kes-muted uppercase">{label}</dt>
              <dd title={value} className="max-w-[170px] truncate text-small text-kes-ink">
                {value}
              </dd>
            </div>
          ))}
        </dl>
      )}
    </header>
  );
}
