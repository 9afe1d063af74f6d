import type { MouseEvent } from 'react';
import { IconSet } from '../../../components/icons';
import { useCasePriorityPending } from '../api';
import { hotToggleText } from './workspace';

export interface HotToggleProps {
  caseId: number;
  hot: boolean;
  caption: string;
  onToggle: () => void;
}

/** The flame that raises a case to the hot cases or relegates it; never counts as opening the case. */
export function HotToggle({ caseId, hot, caption, onToggle }: HotToggleProps) {
  const { label, title } = hotToggleText(hot, caption);
  // While the change is out the flame stays put (the list regroups once it is stored).
  const busy = useCasePriorityPending(caseId);
  const stop = (event: MouseEvent) => event.stopPropagation();
  return (
    <button
      type="button"
      aria-label={label}
      aria-pressed={hot}
      aria-busy={busy}
      title={title}
      onClick={(event) => {
        stop(event);
        onToggle();
      }}
      onDoubleClick={stop}
      className="inline-flex h-8 w-8 items-center justify-center rounded-md text-ink-500 hover:bg-bg-hover hover:text-partial focus-visible:outline-2 focus-visible:outline-accent"
    >
      <IconSet.Flame
        aria-hidden="true"
        className={`${hot ? 'h-4 w-4 text-partial' : 'h-4 w-4'}${busy ? ' animate-pulse' : ''}`}
        fill={hot ? 'currentColor' : 'none'}
      />
    </button>
  );
}
