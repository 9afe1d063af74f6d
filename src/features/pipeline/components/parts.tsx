// Small pieces the pipeline's panels share: status tones, buttons and the spinner.
import { IconSet } from '../../../components/icons';

export type PanelTone = 'green' | 'accent' | 'red' | 'amber' | 'neutral';

/** Chips and badges by tone. */
export const CHIP_TONES: Readonly<Record<PanelTone, string>> = Object.freeze({
  green: 'bg-granted/10 text-granted',
  accent: 'bg-accent-soft text-accent',
  red: 'bg-denied-soft text-denied',
  amber: 'bg-partial/10 text-partial',
  neutral: 'bg-bg-muted text-ink-700',
});

/** Boxes (results, warnings) by tone. */
export const BOX_TONES: Readonly<Record<PanelTone, string>> = Object.freeze({
  green: 'border-granted/40 bg-granted/10',
  accent: 'border-accent-soft-border bg-accent-faint',
  red: 'border-denied-soft bg-denied-faint',
  amber: 'border-partial/40 bg-partial/10',
  neutral: 'border-kes-border-subtle bg-kes-surface',
});

export const panelButtonClass =
  'inline-flex items-center gap-1.5 rounded-md border border-kes-border px-2.5 py-1.5 text-meta font-medium text-kes-ink hover:bg-bg-hover disabled:cursor-not-allowed disabled:opacity-50';
export const panelPrimaryButtonClass =
  'inline-flex items-center gap-1.5 rounded-md bg-ink-900 px-3 py-1.5 text-meta font-medium text-ink-fill-foreground hover:opacity-90 disabled:cursor-not-allowed disabled:opacity-50';

export function PanelSpinner({ className = 'h-3.5 w-3.5' }: { className?: string }) {
  return <IconSet.Loader2 aria-hidden="true" className={`${className} shrink-0 animate-spin`} />;
}
