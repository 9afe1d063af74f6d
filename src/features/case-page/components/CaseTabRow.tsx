import { CASE_TABS, type CaseTab } from '../addressState';

export interface CaseTabRowProps {
  tab: CaseTab;
  onChoose: (tab: CaseTab) => void;
}

export function CaseTabRow({ tab, onChoose }: CaseTabRowProps) {
  return (
    <nav
      aria-label="Case tabs"
      className="flex shrink-0 gap-1 overflow-x-auto border-b border-kes-border-subtle px-4 md:px-6"
    >
      {CASE_TABS.map((name) => (
        <button
          key={name}
          type="button"
          aria-pressed={tab === name}
          onClick={() => onChoose(name)}
          className="border-b-2 border-transparent px-3 py-2 text-[13px] font-medium whitespace-nowrap text-kes-muted hover:text-kes-ink aria-pressed:border-ink-900 aria-pressed:text-kes-ink"
        >
          {name}
        </button>
      ))}
    </nav>
  );
}
