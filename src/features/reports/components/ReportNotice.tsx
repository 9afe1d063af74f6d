import type { LucideIcon } from 'lucide-react';
import type { ReactNode } from 'react';

export interface ReportNoticeProps {
  icon: LucideIcon;
  spin?: boolean;
  tone?: 'error' | 'plain';
  children: ReactNode;
}

/** A centred notice in the page or the report pane. */
export function ReportNotice({ icon: Icon, spin = false, tone = 'plain', children }: ReportNoticeProps) {
  const error = tone === 'error';
  return (
    <div
      role={error ? 'alert' : 'status'}
      className={`flex h-full min-h-[200px] flex-col items-center justify-center gap-3 p-6 text-center text-ui ${
        error ? 'text-denied' : 'text-ink-500'
      }`}
    >
      <Icon aria-hidden="true" className={`h-6 w-6 ${spin ? 'motion-safe:animate-spin' : ''}`} />
      <p>{children}</p>
    </div>
  );
}
