import { IconSet } from '../../../components/icons';
import { briefingOutcomeText, type BriefingOutcome } from './briefingRun';

export interface BriefingOutcomeNoticeProps {
  outcome: BriefingOutcome | null;
  checking: boolean;
  onCheckAgain: () => void;
  onDismiss: () => void;
}

const BUTTON =
  'inline-flex items-center gap-1.5 rounded-md border border-kes-border bg-kes-surface px-2 py-1 font-medium text-kes-ink hover:bg-bg-hover disabled:opacity-50';

/**
 * A regeneration that did not bring a new briefing, under the case header until the user
 * dismisses it or regenerates again; one that was not confirmed can be looked at again.
 */
export function BriefingOutcomeNotice({
  outcome,
  checking,
  onCheckAgain,
  onDismiss,
}: BriefingOutcomeNoticeProps) {
  const text = outcome && briefingOutcomeText(outcome);
  if (!text) return null;
  return (
    <div
      role="alert"
      className="flex flex-wrap items-center gap-x-3 gap-y-1 border-b border-partial/40 bg-partial/10 px-4 py-2 text-small text-kes-ink md:px-6"
    >
      <span className="font-semibold">{text.title}</span>
      <span>{text.description}</span>
      <span className="ml-auto flex items-center gap-2">
        {outcome.kind === 'timed_out' && (
          <button
            type="button"
            onClick={onCheckAgain}
            disabled={checking}
            aria-busy={checking || undefined}
            className={BUTTON}
          >
            {checking && <IconSet.Loader2 aria-hidden="true" className="h-3.5 w-3.5 animate-spin" />}
            {checking ? 'Checking…' : 'Check again'}
          </button>
        )}
        <button type="button" onClick={onDismiss} className={BUTTON}>
          Dismiss
        </button>
      </span>
    </div>
  );
}
