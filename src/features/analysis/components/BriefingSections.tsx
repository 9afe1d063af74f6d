import { useMemo, useState } from 'react';
import { IconSet } from '../../../components/icons';
import { MarkdownView } from '../../../components/MarkdownView';
import { markdownToPlain } from '../../../lib/format';
import { cleanBriefingTable, splitBriefingSections } from '../briefing';

/** The briefing as collapsible sections; the first starts open, and any number may be open. */
export function BriefingSections({ text }: { text: string | null | undefined }) {
  const sections = useMemo(() => splitBriefingSections(text), [text]);
  // By position, so a regenerated briefing keeps the sections the reader had open.
  const [open, setOpen] = useState<ReadonlySet<number>>(() => new Set([0]));
  const toggle = (index: number) =>
    setOpen((was) => {
      const next = new Set(was);
      if (!next.delete(index)) next.add(index);
      return next;
    });
  return (
    <ul className="flex flex-col gap-2">
      {sections.map((section, index) => {
        const expanded = open.has(index);
        const panelId = `briefing-section-${index}`;
        return (
          <li key={index} className="rounded-md border border-kes-border-subtle bg-kes-surface">
            <button
              type="button"
              aria-expanded={expanded}
              aria-controls={panelId}
              onClick={() => toggle(index)}
              className="flex w-full items-center gap-2 px-3 py-2 text-left text-ui font-semibold text-kes-ink hover:bg-bg-hover"
            >
              {expanded ? (
                <IconSet.ChevronDown aria-hidden="true" className="h-4 w-4 shrink-0 text-kes-muted" />
              ) : (
                <IconSet.ChevronRight aria-hidden="true" className="h-4 w-4 shrink-0 text-kes-muted" />
              )}
              {markdownToPlain(section.title)}
            </button>
            <div id={panelId} hidden={!expanded} className="border-t border-kes-border-subtle px-3 py-2">
              {expanded && <MarkdownView>{cleanBriefingTable(section.content.join('\n'))}</MarkdownView>}
            </div>
          </li>
        );
      })}
    </ul>
  );
}
