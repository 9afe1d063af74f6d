import type { Segment } from '../maintenance';

/** Running text with its counts in bold. */
export function SegmentText({ segments }: { segments: readonly Segment[] }) {
  return segments.map((segment, i) =>
    typeof segment === 'string' ? segment : <strong key={i}>{segment.strong}</strong>,
  );
}
