import { IconSet } from '../../../components/icons';

export interface RegenerateBriefingButtonProps {
  regenerating: boolean;
  disabled: boolean;
  onClick: () => void;
}

export function RegenerateBriefingButton({ regenerating, disabled, onClick }: RegenerateBriefingButtonProps) {
  return (
    <button
      type="button"
      onClick={onClick}
      disabled={disabled}
      aria-busy={regenerating || undefined}
      className="inline-flex items-center gap-1.5 rounded-md border border-kes-border px-2.5 py-1.5 text-[12px] font-medium text-kes-ink hover:bg-bg-hover disabled:opacity-50"
    >
      {regenerating ? (
        <IconSet.Loader2 aria-hidden="true" className="h-3.5 w-3.5 animate-spin" />
      ) : (
        <IconSet.FileText aria-hidden="true" className="h-3.5 w-3.5" />
      )}
      Regenerate Briefing
    </button>
  );
}
