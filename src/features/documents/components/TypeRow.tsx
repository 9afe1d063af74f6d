import { useEffect, useRef } from 'react';
import { typeLabel } from '../taxonomy';

export interface TypeRowProps {
  type: string;
  stripe: string;
  /** 0 to 1: a suggestion's confidence, drawn as a bar. */
  confidence?: number;
  /** The family's label, on search results. */
  tag?: string;
  highlighted: boolean;
  disabled: boolean;
  onChoose: () => void;
}

/** One type the corrector offers. */
export function TypeRow({ type, stripe, confidence, tag, highlighted, disabled, onChoose }: TypeRowProps) {
  const row = useRef<HTMLButtonElement>(null);
  useEffect(() => {
    if (highlighted) row.current?.scrollIntoView?.({ block: 'nearest' });
  }, [highlighted]);
  const percent = confidence === undefined ? null : Math.round(confidence * 100);
  return (
    <li>
      <button
        ref={row}
        type="button"
        disabled={disabled}
        aria-current={highlighted || undefined}
        onClick={onChoose}
        className="flex w-full items-center gap-2 rounded-md px-2 py-1.5 text-left text-small text-kes-ink hover:bg-bg-hover disabled:opacity-50 aria-[current]:bg-bg-muted"
      >
        <span aria-hidden="true" className="h-4 w-1 shrink-0 rounded-full" style={{ background: stripe }} />
        <span className="min-w-0 flex-1 truncate">{typeLabel(type)}</span>
        {tag && (
          <span className="shrink-0 rounded bg-bg-muted px-1.5 py-0.5 text-micro text-kes-muted">{tag}</span>
        )}
        {percent !== null && (
          <span
            role="meter"
            aria-label={`${percent}% confidence`}
            aria-valuenow={percent}
            aria-valuemin={0}
            aria-valuemax={100}
            className="h-1.5 w-14 shrink-0 overflow-hidden rounded-full bg-hairline-track"
          >
            <span className="block h-full bg-kes-accent" style={{ width: `${percent}%` }} />
          </span>
        )}
      </button>
    </li>
  );
}
