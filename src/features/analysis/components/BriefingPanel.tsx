import { IconSet } from '../../../components/icons';
import { formatShortDate } from '../../../lib/format';
import { useAccessRole } from '../../auth';
import type { ActionItem, CaseBriefing } from '../../cases';
import { ActionItems } from './ActionItems';
import { BriefingSections } from './BriefingSections';
import { BUTTON } from './tones';

export interface BriefingPanelProps {
  briefing: CaseBriefing | null | undefined;
  actionItems: readonly ActionItem[] | null | undefined;
  onGenerate: () => void;
  generating: boolean;
}

/** The generated case briefing in sections, or the way to generate one; then the action items. */
export function BriefingPanel({ briefing, actionItems, onGenerate, generating }: BriefingPanelProps) {
  const { readOnly } = useAccessRole();
  const text = typeof briefing?.briefing_text === 'string' ? briefing.briefing_text : '';
  const asOf = formatShortDate(briefing?.generated_at);
  const items = Array.isArray(actionItems) ? actionItems : [];
  return (
    <div className="flex flex-col gap-4">
      <section
        aria-label="Briefing"
        className="flex flex-col gap-3 rounded-lg border border-kes-border-subtle bg-paper p-4"
      >
        {text.trim() !== '' ? (
          <>
            <h2 className="text-lead font-semibold text-kes-ink">
              Generated briefing{asOf && ` · as of ${asOf}`}
            </h2>
            <BriefingSections text={text} />
          </>
        ) : (
          <div className="flex flex-wrap items-center justify-between gap-3">
            <p className="text-ui text-kes-muted">No briefing generated yet</p>
            {!readOnly && (
              <button
                type="button"
                onClick={onGenerate}
                disabled={generating}
                aria-busy={generating || undefined}
                className={BUTTON}
              >
                {generating ? (
                  <>
                    <IconSet.Loader2 aria-hidden="true" className="h-3.5 w-3.5 animate-spin" />
                    Generating…
                  </>
                ) : (
                  <>
                    <IconSet.FileText aria-hidden="true" className="h-3.5 w-3.5" />
                    Generate Briefing
                  </>
                )}
              </button>
            )}
          </div>
        )}
      </section>
      {items.length > 0 && <ActionItems items={items} />}
    </div>
  );
}
