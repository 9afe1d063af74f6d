import { useMemo, useState, type ReactNode, type RefObject } from 'react';
import { IconSet } from '../../../components/icons';
import { formatDateOnly } from '../../../lib/format';
import type { CaseDocument } from '../../documents';
import { timelineSections, toTimelineItems } from '../listing';
import { rowKeys } from './rowKeys';
import { VirtualRows, type VirtualRow } from './VirtualRows';

export interface DocumentTimelineProps {
  /** Every listed document, ordered once; the search only picks from them. */
  docs: readonly CaseDocument[];
  visible: ReadonlySet<CaseDocument>;
  renderRow: (doc: CaseDocument) => ReactNode;
  undatedLabel?: string;
  scrollRef: RefObject<HTMLElement | null>;
}

/** The documents by their own dates, oldest first; those without a date under a header of their own. */
export function DocumentTimeline({
  docs,
  visible,
  renderRow,
  undatedLabel = 'No date extracted',
  scrollRef,
}: DocumentTimelineProps) {
  const [undatedOpen, setUndatedOpen] = useState(false);
  const ordered = useMemo(() => {
    const sections = timelineSections(toTimelineItems(docs, (doc) => doc));
    return { dated: rowKeys(sections.dated), undated: rowKeys(sections.undated) };
  }, [docs]);
  const { dated, undated } = useMemo(() => {
    const shown = ({ item }: { item: { content: CaseDocument } }) => visible.has(item.content);
    return { dated: ordered.dated.filter(shown), undated: ordered.undated.filter(shown) };
  }, [ordered, visible]);
  const rows: VirtualRow[] = [];
  if (visible.size > 0 && dated.length === 0)
    rows.push({
      key: 'no-dated',
      render: () => <p className="px-3 py-3 text-meta text-kes-muted">No dated items yet</p>,
    });
  for (const { item, key } of dated)
    rows.push({
      key,
      render: () => (
        <div className="flex">
          <span className="w-24 shrink-0 border-r border-kes-border-subtle px-3 py-2.5 font-mono text-caption text-kes-muted">
            {formatDateOnly(item.date)}
          </span>
          <div className="min-w-0 flex-1">{renderRow(item.content)}</div>
        </div>
      ),
    });
  if (undated.length > 0) {
    rows.push({
      key: 'undated',
      render: () => (
        <button
          type="button"
          aria-expanded={undatedOpen}
          onClick={() => setUndatedOpen((open) => !open)}
          className="flex w-full items-center gap-2 border-b border-kes-border-subtle bg-bg-muted/50 px-3 py-2 text-left text-meta font-semibold text-kes-ink hover:bg-bg-hover"
        >
          <IconSet.ChevronRight
            aria-hidden="true"
            className={`h-3.5 w-3.5 text-kes-muted transition-transform ${undatedOpen ? 'rotate-90' : ''}`}
          />
          <span className="flex-1">{undatedLabel}</span>
          <span className="font-mono text-caption font-normal text-kes-muted">{undated.length}</span>
        </button>
      ),
    });
    if (undatedOpen)
      for (const { item, key } of undated)
        rows.push({ key: `undated-${key}`, render: () => renderRow(item.content) });
  }
  return <VirtualRows rows={rows} scrollRef={scrollRef} label="Document timeline" />;
}
