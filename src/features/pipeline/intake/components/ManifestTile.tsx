import type { ComponentType } from 'react';

export type TileTone = 'slate' | 'amber' | 'red';

const VALUE_TONES: Record<TileTone, string> = {
  slate: 'text-kes-ink',
  amber: 'text-partial',
  red: 'text-denied',
};

export interface ManifestTileProps {
  icon: ComponentType<{ className?: string; 'aria-hidden'?: boolean | 'true' }>;
  label: string;
  value: string | number;
  tone?: TileTone;
}

export function ManifestTile({ icon: Icon, label, value, tone = 'slate' }: ManifestTileProps) {
  return (
    <div className="rounded-md border border-kes-border-subtle bg-kes-surface px-3 py-2">
      <div className="flex items-center gap-1.5 text-badge font-semibold tracking-[0.08em] text-kes-muted uppercase">
        <Icon aria-hidden="true" className="h-3.5 w-3.5" />
        {label}
      </div>
      <div className={`mt-1 text-title leading-tight font-semibold tabular-nums ${VALUE_TONES[tone]}`}>
        {value}
      </div>
    </div>
  );
}
