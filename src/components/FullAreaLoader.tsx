import { PRODUCT_WORD } from './brand';

export interface FullAreaLoaderProps {
  label?: string;
}

/** Fills the area it is given while a page module or its data loads. */
export function FullAreaLoader({ label = 'Loading…' }: FullAreaLoaderProps) {
  return (
    <div
      role="status"
      className="flex h-full min-h-[200px] w-full flex-col items-center justify-center gap-3"
    >
      <span
        aria-hidden="true"
        className="flex h-11 w-11 items-center justify-center rounded-xl bg-ink-900 text-title font-bold text-ink-fill-foreground motion-safe:animate-pulse"
      >
        {PRODUCT_WORD.charAt(0).toLowerCase()}
      </span>
      <span className="font-mono text-kicker tracking-[0.14em] text-ink-500 uppercase">{label}</span>
    </div>
  );
}
