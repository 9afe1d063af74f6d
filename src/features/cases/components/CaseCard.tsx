// One case on narrow screens: the card opens the case; its flame and chat button sit beside it.
import { memo } from 'react';
import { IconSet } from '../../../components/icons';
import { caseSummaryCaption, type CaseSummary } from '../model';
import { isHotCase } from './grouping';
import { HotToggle } from './HotToggle';
import { UnreadBadge } from './UnreadBadge';
import { caseSubtitle, cardDetailLine } from './workspace';

export interface CaseCardProps {
  summary: CaseSummary;
  unread: number;
  canWrite: boolean;
  onOpen: (c: CaseSummary) => void;
  onChat: (c: CaseSummary) => void;
  onToggleHot: (c: CaseSummary) => void;
}

// Drawn again only when its own case, count or role changes, not for every keystroke of the search.
export const CaseCard = memo(function CaseCard({
  summary,
  unread,
  canWrite,
  onOpen,
  onChat,
  onToggleHot,
}: CaseCardProps) {
  const caption = caseSummaryCaption(summary);
  const subtitle = caseSubtitle(summary);
  const details = cardDetailLine(summary);
  return (
    <li className="flex items-stretch gap-1 border-b border-hairline-row bg-bg">
      <button
        type="button"
        onClick={() => onOpen(summary)}
        className="flex min-w-0 flex-1 flex-col gap-0.5 px-4 py-3 text-left hover:bg-bg-hover focus-visible:outline-2 focus-visible:-outline-offset-2 focus-visible:outline-accent"
      >
        <span className="flex min-w-0 items-center gap-2">
          <span dir="auto" className="truncate text-row font-medium text-ink-900">
            {caption}
          </span>
          <UnreadBadge count={unread} />
        </span>
        {subtitle ? <span className="truncate text-small text-ink-500">{subtitle}</span> : null}
        {details ? <span className="truncate text-meta text-ink-700">{details}</span> : null}
      </button>
      {canWrite ? (
        <span className="flex shrink-0 items-center gap-0.5 pr-2">
          <HotToggle
            caseId={summary.id}
            hot={isHotCase(summary)}
            caption={caption}
            onToggle={() => onToggleHot(summary)}
          />
          <button
            type="button"
            aria-label={`Chat about ${caption}`}
            onClick={() => onChat(summary)}
            className="inline-flex h-8 w-8 items-center justify-center rounded-md text-ink-500 hover:bg-bg-hover hover:text-accent focus-visible:outline-2 focus-visible:outline-accent"
          >
            <IconSet.MessageSquare aria-hidden="true" className="h-4 w-4" />
          </button>
        </span>
      ) : null}
    </li>
  );
});
