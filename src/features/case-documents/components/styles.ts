// The few control styles the documents tab repeats.
export const buttonClass =
  'inline-flex items-center gap-1.5 rounded-md border border-kes-border px-2.5 py-1 text-small font-medium text-kes-ink hover:bg-bg-hover disabled:cursor-not-allowed disabled:opacity-50';
export const dangerButtonClass =
  'inline-flex items-center gap-1.5 rounded-md border border-denied bg-denied px-2.5 py-1 text-small font-medium text-denied-fill-foreground hover:opacity-90';
export const primaryButtonClass =
  'inline-flex items-center gap-1.5 rounded-md bg-ink-900 px-3 py-1.5 text-small font-medium text-ink-fill-foreground hover:opacity-90 disabled:cursor-not-allowed disabled:opacity-50';
export const pressedClass = (pressed: boolean) =>
  pressed ? 'bg-ink-900 text-ink-fill-foreground' : 'text-kes-ink hover:bg-bg-hover';
