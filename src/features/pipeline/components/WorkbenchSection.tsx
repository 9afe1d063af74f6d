import type { ReactNode } from 'react';
import type { LucideIcon } from 'lucide-react';

export interface WorkbenchSectionProps {
  title: string;
  icon: LucideIcon;
  badge?: number;
  description?: string;
  children: ReactNode;
}

/** One section of the workbench: a header line, its description and its content. */
export function WorkbenchSection({
  title,
  icon: Icon,
  badge = 0,
  description,
  children,
}: WorkbenchSectionProps) {
  return (
    <section
      aria-label={title}
      className="flex flex-col gap-3 rounded-xl border border-kes-border-subtle bg-kes-surface p-5 shadow-sm"
    >
      <header className="flex flex-col gap-1">
        <h3 className="flex items-center gap-2 text-small font-semibold tracking-[0.08em] text-kes-ink uppercase">
          <Icon aria-hidden="true" className="h-4 w-4 text-kes-accent" />
          {title}
          {badge > 0 && (
            <span className="inline-flex min-w-5 items-center justify-center rounded-full bg-partial px-1.5 py-0.5 font-mono text-badge tracking-normal text-bg">
              {badge}
            </span>
          )}
        </h3>
        {description && <p className="text-meta text-kes-muted">{description}</p>}
      </header>
      {children}
    </section>
  );
}
