import { unreadTitle } from './workspace';

/** The count of unread thread messages beside a caption; nothing when there are none. */
export function UnreadBadge({ count }: { count: number }) {
  if (count <= 0) return null;
  const title = unreadTitle(count);
  return (
    <span
      title={title}
      className="inline-flex h-[18px] min-w-[18px] shrink-0 items-center justify-center rounded-full bg-accent px-1.5 font-mono text-badge leading-none font-semibold text-accent-fill-foreground"
    >
      <span aria-hidden="true">{count}</span>
      <span className="sr-only">{title}</span>
    </span>
  );
}
