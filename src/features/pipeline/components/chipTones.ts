import type { ChipTone } from '../queue';

/** The chips of the workbench's lists, by tone. */
export const CHIP_TONES: Readonly<Record<ChipTone, string>> = {
  amber: 'bg-amber-100 text-amber-900',
  neutral: 'bg-stone-100 text-stone-600',
  red: 'bg-red-100 text-red-800',
  accent: 'bg-sky-100 text-sky-800',
  violet: 'bg-violet-100 text-violet-800',
  green: 'bg-emerald-100 text-emerald-800',
};

export const CHIP =
  'inline-flex items-center rounded-full px-2 py-0.5 text-[11px] font-medium whitespace-nowrap';

export const SMALL_BUTTON =
  'inline-flex items-center gap-1 rounded-md border border-kes-border px-2 py-1 text-[12px] font-medium text-kes-ink hover:bg-bg-hover disabled:cursor-not-allowed disabled:opacity-50';
