import { PanelSpinner } from './parts';

export interface TwoClickStartProps {
  label: string;
  confirmLabel: string;
  armed: boolean;
  starting: boolean;
  onPress: () => void;
  onCancel: () => void;
}

/** A portfolio-wide start: the first click arms it, the second starts, "Cancel" disarms. */
export function TwoClickStart({
  label,
  confirmLabel,
  armed,
  starting,
  onPress,
  onCancel,
}: TwoClickStartProps) {
  return (
    <div className="flex flex-wrap items-center gap-3">
      <button
        type="button"
        onClick={onPress}
        disabled={starting}
        className={`inline-flex items-center gap-1.5 rounded-md px-3 py-1.5 text-ui font-medium disabled:cursor-not-allowed disabled:opacity-60 ${
          armed
            ? 'bg-denied text-denied-fill-foreground hover:opacity-90'
            : 'bg-ink-900 text-ink-fill-foreground hover:opacity-90'
        }`}
      >
        {starting ? (
          <>
            <PanelSpinner />
            Starting…
          </>
        ) : armed ? (
          confirmLabel
        ) : (
          label
        )}
      </button>
      {armed && !starting && (
        <button
          type="button"
          onClick={onCancel}
          className="text-meta text-kes-muted underline hover:text-kes-ink"
        >
          Cancel
        </button>
      )}
    </div>
  );
}
