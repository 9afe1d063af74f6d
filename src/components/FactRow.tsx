import type { ReactNode } from 'react';
import { MISSING } from '../lib/format';

export interface FactRowProps {
  label: ReactNode;
  value: ReactNode;
  mono?: boolean;
  className?: string;
}

/** A label and its value on one line; a long value is cut with an ellipsis. */
export function FactRow({ label, value, mono = false, className = '' }: FactRowProps) {
  const shown = value === null || value === undefined ? MISSING : value;
  const fullText = typeof shown === 'string' || typeof shown === 'number' ? String(shown) : undefined;
  return (
    <div className={`flex items-baseline justify-between gap-3 py-1 text-row ${className}`.trim()}>
      <span className="min-w-0 shrink text-ink-600">{label}</span>
      <span
        className={`max-w-[55%] truncate text-right ${mono ? 'font-mono' : ''}`.trim()}
        title={fullText}
        data-testid="fact-value"
      >
        {shown}
      </span>
    </div>
  );
}
