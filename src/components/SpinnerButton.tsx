import type { ComponentType, ReactNode } from 'react';
import { IconSet } from './icons';

export interface SpinnerButtonProps {
  /** Spins in place of the icon while its work runs. */
  busy: boolean;
  disabled?: boolean;
  icon: ComponentType<{ className?: string; 'aria-hidden'?: boolean | 'true' }>;
  onClick: () => void;
  children: ReactNode;
}

/** The outlined action button of the case page that shows its work running. */
export function SpinnerButton({ busy, disabled = false, icon: Icon, onClick, children }: SpinnerButtonProps) {
  return (
    <button
      type="button"
      onClick={onClick}
      disabled={disabled}
      aria-busy={busy || undefined}
      className="inline-flex items-center gap-1.5 rounded-md border border-kes-border px-2.5 py-1.5 text-small font-medium text-kes-ink hover:bg-bg-hover disabled:opacity-50"
    >
      {busy ? (
        <IconSet.Loader2 aria-hidden="true" className="h-3.5 w-3.5 animate-spin" />
      ) : (
        <Icon aria-hidden="true" className="h-3.5 w-3.5" />
      )}
      {children}
    </button>
  );
}
