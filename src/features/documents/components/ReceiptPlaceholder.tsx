import { NotInThisBuild } from '../../../components/NotInThisBuild';
import type { HighlightStatus } from '../highlightStatus';

/** Where the citation receipt stands beside the preview; until it is built, the highlight outcome. */
export function ReceiptPlaceholder({ highlight }: { highlight: HighlightStatus }) {
  return (
    <aside
      aria-label="Citation receipt"
      className="flex w-full shrink-0 flex-col gap-3 border-t border-kes-border-subtle p-3 md:w-[300px] md:border-t-0 md:border-l"
    >
      <p className="text-[12px] text-kes-muted">
        Highlight: <span className="font-medium text-kes-ink">{highlight.label}</span>
      </p>
      <NotInThisBuild>The citation receipt is not available in this build.</NotInThisBuild>
    </aside>
  );
}
