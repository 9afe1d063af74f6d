// One toast host for the whole page; any view raises toasts through `showToast`.
import type { CSSProperties } from 'react';
import { Toaster, toast } from 'sonner';
import { STAYS_REACHABLE } from '../lib/modalFocus';

export type ToastVariant = 'success' | 'error' | 'info' | 'warning';

export interface ToastOptions {
  description?: string;
  /** Milliseconds; 4000 unless set. */
  duration?: number;
}

export const TOAST_DURATION_MS = 4000;

export function showToast(variant: ToastVariant, title: string, options: ToastOptions = {}): void {
  toast[variant](title, { description: options.description, duration: options.duration });
}

// The toasts' own hues, dark enough to read at 4.5:1 on their pale backgrounds.
const READABLE_TEXT = {
  '--success-text': 'hsl(140, 100%, 25%)',
  '--info-text': 'hsl(210, 92%, 43%)',
  '--warning-text': 'hsl(31, 92%, 35%)',
  '--error-text': 'hsl(360, 100%, 43%)',
} as CSSProperties;

/** Mounted once, outside the gates, so toasts show on the sign-in page too; a dialog leaves it reachable. */
export function ToastHost() {
  return (
    <div {...{ [STAYS_REACHABLE]: '' }} className="contents">
      <Toaster
        position="top-right"
        richColors
        visibleToasts={3}
        duration={TOAST_DURATION_MS}
        style={READABLE_TEXT}
      />
    </div>
  );
}
