import { asRecord } from '../../../lib/records';
import { canonicalCounts, type CanonicalTruth } from '../../documents';

const OPTIONAL_PARTS = [
  ['active', 'processing'],
  ['pending_runnable', 'ready to process'],
  ['attention_required', 'need attention'],
  ['accepted_terminal', 'need no intelligence'],
] as const;

/** The backend's own count of the case's documents by how far their intelligence got. */
export function CanonicalStatusStrip({ truth }: { truth: CanonicalTruth | null | undefined }) {
  if (!asRecord(truth)?.operational_buckets) return null;
  const { receivedTotal, buckets } = canonicalCounts(truth);
  if (receivedTotal === 0) return null;
  const attention = buckets.attention_required > 0;
  const parts = [
    `${receivedTotal} documents`,
    `· ${buckets.complete} current`,
    ...OPTIONAL_PARTS.filter(([bucket]) => buckets[bucket] > 0).map(
      ([bucket, words]) => `· ${buckets[bucket]} ${words}`,
    ),
  ];
  // Cut to one line beside the viewer, the whole of it on pointing.
  const text = ['Case intelligence', ...parts].join(' ');
  return (
    <p
      data-testid="canonical-intelligence-status"
      title={text}
      className={`flex flex-wrap gap-x-1.5 rounded-md border px-3 py-1.5 text-small @max-lg:block @max-lg:truncate @max-lg:[&>span]:mr-1.5 ${
        attention ? 'border-denied-soft bg-denied-faint text-denied' : 'border-kes-border-subtle text-ink-700'
      }`}
    >
      <span className="font-semibold">Case intelligence</span>
      {parts.map((part) => (
        <span key={part}>{part}</span>
      ))}
    </p>
  );
}
