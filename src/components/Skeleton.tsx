import { PRODUCT_WORD } from './brand';

/** A placeholder block; its size comes from the caller. */
export function Skeleton({ className = '' }: { className?: string }) {
  return (
    <div aria-hidden="true" className={`rounded-md bg-bg-hover motion-safe:animate-pulse ${className}`} />
  );
}

export interface ListSkeletonProps {
  rows?: number;
  label?: string;
}

export function ListSkeleton({ rows = 8, label = 'Loading…' }: ListSkeletonProps) {
  return (
    <div role="status" aria-label={label} className="flex flex-col gap-2 p-4">
      <Skeleton className="mb-2 h-5 w-64" />
      {Array.from({ length: rows }, (_, row) => (
        <Skeleton key={row} className="h-9 w-full" />
      ))}
      <span className="sr-only">{label}</span>
    </div>
  );
}

export interface CaseLoadingSkeletonProps {
  caption?: string | null;
}

/** The outline of a case page under an overlay while the case loads. */
export function CaseLoadingSkeleton({ caption }: CaseLoadingSkeletonProps) {
  return (
    <div role="status" aria-label="Loading case" className="relative h-full w-full overflow-hidden">
      <div className="absolute inset-0 z-10 flex flex-col items-center justify-center gap-3 bg-bg/75 backdrop-blur-[2px]">
        <span
          aria-hidden="true"
          className="flex h-12 w-12 items-center justify-center rounded-xl bg-ink-900 text-title font-bold text-ink-fill-foreground motion-safe:animate-pulse"
        >
          {PRODUCT_WORD.charAt(0).toLowerCase()}
        </span>
        {caption && <p className="max-w-[320px] truncate text-row font-medium text-ink-900">{caption}</p>}
        <p className="font-mono text-kicker tracking-[0.14em] text-ink-500 uppercase">
          Assembling Case Intelligence…
        </p>
      </div>
      <div aria-hidden="true" className="flex flex-col gap-4 p-6">
        <Skeleton className="h-3 w-32" />
        {caption ? (
          <h1 className="text-title font-semibold text-ink-900">{caption}</h1>
        ) : (
          <Skeleton className="h-7 w-96 max-w-full" />
        )}
        <div className="flex gap-3">
          {[0, 1, 2, 3].map((tab) => (
            <Skeleton key={tab} className="h-7 w-24" />
          ))}
        </div>
        <div className="h-px bg-hairline-pane" />
        <div className="grid grid-cols-2 gap-4">
          {[0, 1, 2, 3].map((card) => (
            <div key={card} className="flex flex-col gap-2 rounded-lg border border-hairline-pane p-4">
              {[0, 1, 2, 3].map((bar) => (
                <Skeleton key={bar} className="h-3 w-full" />
              ))}
            </div>
          ))}
        </div>
      </div>
      <span className="sr-only">Loading case…</span>
    </div>
  );
}
