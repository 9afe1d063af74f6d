import type { ReactNode } from 'react';
import { humanizeValue } from '../../../lib/format';
import { statusTone, type StatusTone } from '../model';
import { BADGE_TONES } from './tones';

export function Badge({
  children,
  tone = 'neutral',
  title,
}: {
  children: ReactNode;
  tone?: StatusTone;
  title?: string;
}) {
  return (
    <span
      title={title}
      className={`inline-flex items-center rounded-full px-2 py-0.5 text-badge font-medium ${BADGE_TONES[tone]}`}
    >
      {children}
    </span>
  );
}

export function DocketStatusBadge({ status }: { status: string | null | undefined }) {
  if (typeof status !== 'string' || status === '') return null;
  return <Badge tone={statusTone(status)}>{humanizeValue(status)}</Badge>;
}

export function DocketStatTile({ label, value }: { label: string; value: number }) {
  return (
    <div className="rounded-md border border-kes-border-subtle bg-kes-surface px-3 py-2">
      <dt className="text-badge tracking-wide text-kes-muted uppercase">{label}</dt>
      <dd className="text-title font-semibold text-kes-ink tabular-nums">{value}</dd>
    </div>
  );
}
