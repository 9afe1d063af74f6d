// One toast host for the whole page; any view raises toasts through `showToast`.
import { Toaster, toast } from 'sonner';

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

/** Mounted once, outside the gates, so toasts show on the sign-in page too. */
export function ToastHost() {
  return <Toaster position="top-right" richColors visibleToasts={3} duration={TOAST_DURATION_MS} />;
}
