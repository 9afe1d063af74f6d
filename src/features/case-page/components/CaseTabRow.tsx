import { useRef, type KeyboardEvent, type ReactNode } from 'react';
import { CASE_TABS, type CaseTab } from '../addressState';
import { rovingTarget } from '../../../lib/rovingFocus';

export interface CaseTabRowProps {
  tab: CaseTab;
  onChoose: (tab: CaseTab) => void;
  /** Controls at the row's end, outside the scrolling tabs (the exhibit basket). */
  trailing?: ReactNode;
  /** The ids of the tabs and of the panel they control. */
  ids: { tab: (tab: CaseTab) => string; panel: string };
}

/**
 * One tab stop: the open tab. Arrow keys, Home and End move between the tabs, and Enter or Space
 * opens the focused one (each open is a history entry and may load a tab's module, so arrowing
 * over a tab does not open it).
 */
export function CaseTabRow({ tab, onChoose, trailing, ids }: CaseTabRowProps) {
  const list = useRef<HTMLDivElement>(null);
  const onKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    const tabs = Array.from(list.current?.querySelectorAll<HTMLElement>('[role="tab"]') ?? []);
    const next = rovingTarget(tabs, document.activeElement, event.key, 'horizontal');
    if (!next) return;
    event.preventDefault();
    next.focus();
  };
  return (
    <div className="flex shrink-0 items-center gap-2 border-b border-kes-border-subtle pr-4 md:pr-6">
      <div
        ref={list}
        role="tablist"
        aria-label="Case tabs"
        onKeyDown={onKeyDown}
        className="flex min-w-0 flex-1 gap-1 overflow-x-auto px-4 md:px-6"
      >
        {CASE_TABS.map((name) => (
          <button
            key={name}
            id={ids.tab(name)}
            type="button"
            role="tab"
            aria-selected={tab === name}
            aria-controls={ids.panel}
            tabIndex={tab === name ? 0 : -1}
            onClick={() => onChoose(name)}
            className="border-b-2 border-transparent px-3 py-2 text-ui font-medium whitespace-nowrap text-kes-muted hover:text-kes-ink aria-selected:border-ink-900 aria-selected:text-kes-ink"
          >
            {name}
          </button>
        ))}
      </div>
      {trailing}
    </div>
  );
}
