import { IconSet } from '../../../components/icons';
import { updateButtonView, type UpdateButtonLook } from './updateButtonView';

export interface IntelligenceUpdateButtonProps {
  extracting: boolean;
  extractStatus: string | null;
  disabled: boolean;
  onClick: () => void;
  onDismiss: () => void;
}

const LOOKS: Record<UpdateButtonLook, string> = {
  plain: 'border-kes-border',
  warning: 'border-partial',
  success: 'border-granted',
};

/** Starts an update, shows how it goes, and once it ended, clears its outcome on a click. */
export function IntelligenceUpdateButton({
  extracting,
  extractStatus,
  disabled,
  onClick,
  onDismiss,
}: IntelligenceUpdateButtonProps) {
  const view = updateButtonView(extractStatus);
  const spinning = view.spins && extracting;
  return (
    <span className="inline-flex items-center gap-2">
      <button
        type="button"
        onClick={view.dismissable ? onDismiss : onClick}
        disabled={!view.dismissable && disabled}
        aria-busy={spinning || undefined}
        className={`inline-flex items-center gap-1.5 rounded-md border px-2.5 py-1.5 text-small font-medium text-kes-ink hover:bg-bg-hover disabled:opacity-50 ${LOOKS[view.look]}`}
      >
        {spinning ? (
          <IconSet.Loader2 aria-hidden="true" className="h-3.5 w-3.5 animate-spin" />
        ) : (
          <IconSet.RefreshCw aria-hidden="true" className="h-3.5 w-3.5" />
        )}
        {view.text}
      </button>
      {view.note && <span className="max-w-[220px] text-caption text-kes-muted">{view.note}</span>}
    </span>
  );
}
