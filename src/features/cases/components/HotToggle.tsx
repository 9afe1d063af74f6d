import type { MouseEvent } from 'react';
import { IconSet } from '../../../components/icons';
import { hotToggleText } from './workspace';

export interface HotToggleProps {
  hot: boolean;
  caption: string;
  onToggle: () => void;
}

/** The flame that raises a case to the hot cases or relegates it; never counts as opening the case. */
export function HotToggle({ hot, caption, onToggle }: HotToggleProps) {
  const { label, title } = hotToggleText(hot, caption);
  const stop = (event: MouseEvent) => event.stopPropagation();
  return (
    <button
      type="button"
      aria-label={label}
      aria-pressed={hot}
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
        className={hot ? 'h-4 w-4 text-partial' : 'h-4 w-4'}
        fill={hot ? 'currentColor' : 'none'}
      />
    </button>
  );
}
