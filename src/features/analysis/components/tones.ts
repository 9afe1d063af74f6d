// Colours of the analysis views' badges, chips and boxes, by tone.

export type Tone = 'good' | 'warning' | 'bad' | 'accent' | 'neutral' | 'muted' | 'faint';

export const CHIP_TONES: Record<Tone, string> = {
  good: 'bg-granted/10 text-granted',
  warning: 'bg-partial/10 text-partial',
  bad: 'bg-denied-soft text-denied',
  accent: 'bg-accent-soft text-accent',
  neutral: 'bg-bg-muted text-ink-700',
  muted: 'bg-bg-muted text-kes-muted',
  faint: 'border border-dashed border-kes-border-subtle text-kes-faint',
};

export const BOX_TONES: Record<'good' | 'warning' | 'neutral', string> = {
  good: 'border-granted/40 bg-granted/10',
  warning: 'border-partial/40 bg-partial/10',
  neutral: 'border-kes-border-subtle bg-kes-surface',
};

export const CHIP = 'inline-flex items-center gap-1 rounded-full px-2 py-0.5 text-badge font-medium';

export const SECTION_HEADING = 'text-kicker font-semibold tracking-[0.14em] text-kes-muted uppercase';

export const BUTTON =
  'inline-flex items-center gap-1.5 rounded-md border border-kes-border px-2.5 py-1.5 text-small font-medium text-kes-ink hover:bg-bg-hover disabled:cursor-not-allowed disabled:opacity-50';
