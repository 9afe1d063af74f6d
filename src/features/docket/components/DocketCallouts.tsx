import { useCallback, useMemo, useState } from 'react';
import { formatShortDate } from '../../../lib/format';
import { IconSet } from '../../../components/icons';
import { mirrorCounts, relatedSourceLabel, type DocketRecord, type RelatedSource } from '../model';
import { BOX_TONES } from './tones';

export type CalloutKind = 'mirror' | 'same-index';

function readFlag(storageKey: string): boolean {
  try {
    return sessionStorage.getItem(storageKey) === '1';
  } catch {
    return false;
  }
}

/** A callout's dismissal, kept for as long as the browser tab stays open, per kind and case. */
export function useDismissedCallout(kind: CalloutKind, key: string): [boolean, () => void] {
  const storageKey = `docket-callout-dismissed:${kind}:${key}`;
  const stored = useMemo(() => readFlag(storageKey), [storageKey]);
  const [dismissedHere, setDismissedHere] = useState<string | null>(null);
  const dismiss = useCallback(() => {
    setDismissedHere(storageKey);
    try {
      sessionStorage.setItem(storageKey, '1');
    } catch {
      // Dismissed for this view only.
    }
  }, [storageKey]);
  return [stored || dismissedHere === storageKey, dismiss];
}

export function CalloutDismissButton({ onDismiss, label }: { onDismiss: () => void; label: string }) {
  return (
    <button
      type="button"
      aria-label={label}
      title={label}
      onClick={onDismiss}
      className="rounded p-1 text-kes-muted hover:bg-bg-hover hover:text-kes-ink"
    >
      <IconSet.X aria-hidden="true" className="h-3.5 w-3.5" />
    </button>
  );
}

export interface DocketMirrorCalloutProps {
  data: DocketRecord;
  relatedSourceCount: number;
  dismissKey: string;
}

export function DocketMirrorCallout({ data, relatedSourceCount, dismissKey }: DocketMirrorCalloutProps) {
  const [dismissed, dismiss] = useDismissedCallout('mirror', dismissKey);
  if (dismissed || data.schema_ready !== true) return null;
  const { total, documents, events, acquired } = mirrorCounts(data);
  const synced = formatShortDate(data.last_synced_at);
  const related =
    relatedSourceCount > 0
      ? ` Includes ${relatedSourceCount} same-index source${relatedSourceCount === 1 ? '' : 's'}.`
      : '';
  return (
    <section aria-label="UniCourt mirror" className={`rounded-md border px-3 py-2.5 ${BOX_TONES.accent}`}>
      <div className="flex items-start justify-between gap-3">
        <p className="flex flex-wrap items-baseline gap-x-2 text-small text-kes-muted">
          <span className="font-semibold text-kes-ink">UniCourt mirror</span>
          {data.nyscef_index_number && <span className="font-mono">{data.nyscef_index_number}</span>}
          {synced && <span>synced {synced}</span>}
        </p>
        <CalloutDismissButton onDismiss={dismiss} label="Dismiss UniCourt mirror summary" />
      </div>
      <p className="mt-1 text-meta text-kes-ink">
        {`${total} mirrored rows from UniCourt: ${documents} document rows, ${events} event-only rows, and ${acquired} acquired into Kestrin.${related}`}
      </p>
    </section>
  );
}

export interface SameIndexSourceCalloutProps {
  relatedSources: RelatedSource[];
  dismissKey: string;
}

export function SameIndexSourceCallout({ relatedSources, dismissKey }: SameIndexSourceCalloutProps) {
  const [dismissed, dismiss] = useDismissedCallout('same-index', dismissKey);
  if (dismissed || relatedSources.length === 0) return null;
  return (
    <section
      aria-label="Same-index docket source followed"
      className={`rounded-md border px-3 py-2.5 ${BOX_TONES.neutral}`}
    >
      <div className="flex items-start justify-between gap-3">
        <h3 className="text-meta font-semibold text-kes-ink">Same-index docket source followed</h3>
        <CalloutDismissButton onDismiss={dismiss} label="Dismiss same-index source note" />
      </div>
      <p className="mt-1 text-meta text-kes-muted">
        {`This docket includes entries mirrored from ${relatedSources.map(relatedSourceLabel).join(', ')} because UniCourt has more than one caption/source record for this index.`}
      </p>
    </section>
  );
}

export function DocketEmptyState({ docket }: { docket: DocketRecord | null }) {
  if (!docket) return null;
  const [title, text] =
    docket.schema_ready === false
      ? [
          'Mirror schema pending',
          'The docket surface is live, but the UniCourt mirror tables still need to be applied before rows can sync.',
        ]
      : docket.entries.length === 0
        ? [
            'Docket mirror ready',
            'No mirrored docket rows have been stored for this case yet. Once the sync job runs, the full docket index will appear here before any document downloads are purchased.',
          ]
        : [null, null];
  if (!title) return null;
  return (
    <div className="rounded-md border border-dashed border-kes-border-subtle px-4 py-6 text-center">
      <p className="text-ui font-semibold text-kes-ink">{title}</p>
      <p className="mt-1 text-meta text-kes-muted">{text}</p>
    </div>
  );
}
