/** A section title marked "Beta". */
export function BetaHeading({ children }: { children: string }) {
  return (
    <h4 className="flex items-center gap-2 text-kicker font-semibold uppercase tracking-[0.14em] text-kes-muted">
      {children}
      <span className="rounded bg-accent-soft px-1.5 py-px text-micro tracking-normal text-accent normal-case">
        Beta
      </span>
    </h4>
  );
}
