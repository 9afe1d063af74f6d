import type { ChipTone } from '../queue';
import { CHIP_TONES as PANEL_CHIP_TONES } from './parts';

/** The chips of the workbench's lists, by tone: the panels' tones and the extraction stage's violet. */
export const CHIP_TONES: Readonly<Record<ChipTone, string>> = {
  ...PANEL_CHIP_TONES,
  violet: 'bg-accent-faint text-accent-hover',
};

export const CHIP =
  'inline-flex items-center rounded-full px-2 py-0.5 text-caption font-medium whitespace-nowrap';
