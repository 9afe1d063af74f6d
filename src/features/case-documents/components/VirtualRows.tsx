import { useRef, type ReactNode, type RefObject } from 'react';
import { useVirtualWindow } from './useVirtualWindow';

export interface VirtualRow {
  key: string;
  render: () => ReactNode;
}

export interface VirtualRowsProps {
  rows: readonly VirtualRow[];
  scrollRef: RefObject<HTMLElement | null>;
  label: string;
}

/** A long list of which only the rows near the view are in the page. */
export function VirtualRows({ rows, scrollRef, label }: VirtualRowsProps) {
  const listRef = useRef<HTMLDivElement>(null);
  const { items, before, after, measure } = useVirtualWindow(
    rows.length,
    (i) => rows[i]!.key,
    scrollRef,
    listRef,
  );
  return (
    <div
      ref={listRef}
      role="list"
      aria-label={label}
      className="rounded-md border border-kes-border-subtle bg-kes-surface"
    >
      {before > 0 && <div aria-hidden="true" style={{ height: before }} />}
      {items.map((item) => (
        <div
          key={item.key}
          role="listitem"
          data-index={item.index}
          ref={measure}
          aria-setsize={rows.length}
          aria-posinset={item.index + 1}
        >
          {rows[item.index]!.render()}
        </div>
      ))}
      {after > 0 && <div aria-hidden="true" style={{ height: after }} />}
    </div>
  );
}
