/** A section title marked "Beta". */
export function BetaHeading({ children }: { children: string }) {
  return (
    <h4 className="flex items-center gap-2 text-[11px] font-semibold uppercase tracking-[0.14em] text-kes-muted">
      {children}
      <span className="rounded bg-accent-soft px-1.5 py-px text-[10px] tracking-normal text-accent normal-case">
        Beta
      </span>
    </h4>
  );
}
