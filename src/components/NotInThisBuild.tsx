import type { ReactNode } from 'react';

/** Where a later part of the case page will stand: says so plainly and pretends nothing. */
export function NotInThisBuild({ children }: { children: ReactNode }) {
  return (
    <p className="rounded-lg border border-dashed border-kes-border-subtle px-4 py-6 text-center text-[13px] text-kes-muted">
      {children}
    </p>
  );
}
