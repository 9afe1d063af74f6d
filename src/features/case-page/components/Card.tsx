import type { ReactNode } from 'react';

export interface CardProps {
  title: string;
  /** Beside the title, at its right. */
  action?: ReactNode;
  children: ReactNode;
  className?: string;
}

/** A titled section of the case page; its title names the region. */
export function Card({ title, action, children, className = '' }: CardProps) {
  return (
    <section
      aria-label={title}
      className={`rounded-lg border border-kes-border-subtle bg-kes-surface p-4 ${className}`.trim()}
    >
      <header className="mb-3 flex items-center justify-between gap-3">
        <h2 className="text-ui font-semibold text-kes-ink">{title}</h2>
        {action}
      </header>
      {children}
    </section>
  );
}

/** "Stale" or "Current", for snapshots and projections. */
export function FreshnessBadge({ stale }: { stale: boolean }) {
  return (
    <span
      className={`rounded-full px-2 py-0.5 text-micro font-semibold tracking-wide uppercase ${
        stale ? 'bg-denied-soft text-denied' : 'bg-accent-soft text-granted'
      }`}
    >
      {stale ? 'Stale' : 'Current'}
    </span>
  );
}
