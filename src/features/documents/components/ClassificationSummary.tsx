import { useState } from 'react';
import { useAccessRole } from '../../auth';
import { confidenceBadge, methodBadge, type ConfidenceTone } from '../classification';
import type { ClassificationAlternative } from '../model';
import { familyColor, familyLabel, familyOfType, typeLabel } from '../taxonomy';
import { DocTypeCorrector } from './DocTypeCorrector';

export interface ClassificationSummaryProps {
  documentId: number;
  currentType: string;
  confidence?: number | null;
  method?: string | null;
  alternatives?: readonly ClassificationAlternative[] | null;
  onCorrected?: (type: string) => void;
}

const TONES: Readonly<Record<ConfidenceTone, string>> = {
  high: 'bg-granted/15 text-granted',
  middle: 'bg-partial/15 text-partial',
  low: 'bg-denied/15 text-denied',
};

/** The document's type in one line, and, for users who may write, the corrector below it. */
export function ClassificationSummary({
  documentId,
  currentType,
  confidence,
  method,
  alternatives,
  onCorrected,
}: ClassificationSummaryProps) {
  const { readOnly } = useAccessRole();
  const [open, setOpen] = useState(false);
  // The type the backend confirmed, shown until the caller passes a newer one.
  const [confirmed, setConfirmed] = useState<{ over: string; type: string } | null>(null);
  const shown = confirmed?.over === currentType ? confirmed.type : currentType;
  const family = familyOfType(shown);
  const badge = confidenceBadge(confidence);
  const methodShown = methodBadge(method);

  return (
    <div className="relative flex flex-col gap-2">
      <div className="flex flex-wrap items-center gap-x-2 gap-y-1 text-small text-kes-muted">
        <span
          aria-hidden="true"
          className="h-2 w-2 rounded-full"
          style={{ background: familyColor(family) }}
        />
        <span>
          {'Currently: '}
          <b className="text-kes-ink">{typeLabel(shown)}</b>
          {' · '}
          {familyLabel(family)}
        </span>
        {badge && (
          <span className={`rounded px-1.5 py-0.5 font-medium ${TONES[badge.tone]}`}>{badge.text}</span>
        )}
        {methodShown && (
          <span title={methodShown.title} className="rounded bg-bg-muted px-1.5 py-0.5">
            {methodShown.label}
          </span>
        )}
        {!readOnly && (
          <button
            type="button"
            aria-expanded={open}
            onClick={() => setOpen((value) => !value)}
            className="rounded-md border border-kes-border px-2 py-0.5 font-medium text-kes-ink hover:bg-bg-hover"
          >
            Correct type
          </button>
        )}
      </div>
      {/* Over the document, opening upwards from the line, so the page stays its height while a
          type is chosen (in a viewer's footer the corrector in the flow squeezed it away). */}
      {open && !readOnly && (
        <div className="absolute bottom-full left-0 z-30 mb-2 max-w-full">
          <DocTypeCorrector
            documentId={documentId}
            currentType={shown}
            alternatives={alternatives}
            onCancel={() => setOpen(false)}
            onSuccess={(type) => {
              setConfirmed({ over: currentType, type });
              setOpen(false);
              onCorrected?.(type);
            }}
          />
        </div>
      )}
    </div>
  );
}
