import type { ReactNode } from 'react';
import { CASE_TABS, type CaseTab } from '../addressState';

export interface CaseTabRowProps {
  tab: CaseTab;
  onChoose: (tab: CaseTab) => void;
  /** Controls at the row's end, outside the scrolling tabs (the exhibit basket). */
  trailing?: ReactNode;
}

export function CaseTabRow({ tab, onChoose, trailing }: CaseTabRowProps) {
  return (
    <div className="flex shrink-0 items-center gap-2 border-b border-kes-border-subtle pr-4 md:pr-6">
      <nav aria-label="Case tabs" className="flex min-w-0 flex-1 gap-1 overflow-x-auto px-4 md:px-6">
        {CASE_TABS.map((name) => (
          <button
            key={name}
            type="button"
            aria-pressed={tab === name}
            onClick={() => onChoose(name)}
            className="border-b-2 border-transparent px-3 py-2 text-ui font-medium whitespace-nowrap text-kes-muted hover:text-kes-ink aria-pressed:border-ink-900 aria-pressed:text-kes-ink"
          >
            {name}
          </button>
        ))}
      </nav>
      {trailing}
    </div>
  );
}
