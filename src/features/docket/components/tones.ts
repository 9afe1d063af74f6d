import type { StatusTone } from '../model';

/** Badge colours by tone. */
export const BADGE_TONES: Record<StatusTone, string> = {
  green: 'bg-granted/10 text-granted',
  accent: 'bg-accent-soft text-accent',
  red: 'bg-denied-soft text-denied',
  neutral: 'bg-bg-muted text-ink-700',
};

/** Boxes (status boxes, notices, callouts) by tone. */
export const BOX_TONES: Record<StatusTone, string> = {
  green: 'border-granted/40 bg-granted/10',
  accent: 'border-accent-soft-border bg-accent-faint',
  red: 'border-denied-soft bg-denied-faint',
  neutral: 'border-kes-border-subtle bg-kes-surface',
};

export const buttonClass =
  'inline-flex items-center gap-1.5 rounded-md border border-kes-border px-2.5 py-1.5 text-small font-medium text-kes-ink hover:bg-bg-hover disabled:cursor-not-allowed disabled:opacity-50';
export const primaryButtonClass =
  'inline-flex items-center gap-1.5 rounded-md bg-ink-900 px-3 py-1.5 text-small font-medium text-ink-fill-foreground hover:opacity-90 disabled:cursor-not-allowed disabled:opacity-50';
