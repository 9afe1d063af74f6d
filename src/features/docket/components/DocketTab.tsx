import { useMemo, useState } from 'react';
import { ListSkeleton } from '../../../components/Skeleton';
import { getCachedReconcileCount } from '../api';
import {
  calloutDismissKey,
  relatedSources,
  tileCount,
  type DocketEntry,
  type DocketPollHealth,
  type DocketRecord,
} from '../model';
import type { AcquisitionNotice } from '../notice';
import { DocketAcquisitionNotice } from './DocketAcquisitionNotice';
import { DocketEmptyState, DocketMirrorCallout, SameIndexSourceCallout } from './DocketCallouts';
import { DocketEntryRow } from './DocketEntryRow';
import { DocketHeading } from './DocketHeading';
import { DocketStatTile } from './DocketBadges';
import { DocketPollNotice, DocketRefreshStatus } from './DocketStatus';
import { DocketViewerPanel } from './DocketViewerPanel';
import { VerifiedDocumentLinks } from './VerifiedDocumentLinks';

export interface DocketTabProps {
  docket: DocketRecord | null;
  loading: boolean;
  refreshBusy: boolean;
  readOnly: boolean;
  pollHealth: DocketPollHealth;
  error: string | null;
  refreshError: string | null;
  onRefresh: () => void;
  onAcquire: (entry: DocketEntry) => void;
  acquiringEntryId: number | null;
  acquisitionNotice: AcquisitionNotice | null;
  onDismissAcquisitionNotice: () => void;
  viewingDoc: number | null;
  onOpenDocument: (id: number) => void;
  onCloseDocument: () => void;
  /** The docket changed on the backend (a verified link): the page reads it again. */
  onDocketChanged: () => void;
}

/** The verified-links count while the case's answer is cached, read again for each case. */
function useCandidateCount(caseId: number | null | undefined): number | null {
  const [held, setHeld] = useState<{ caseId: typeof caseId; count: number | null }>(() => ({
    caseId,
    count: typeof caseId === 'number' ? getCachedReconcileCount(caseId) : null,
  }));
  if (held.caseId !== caseId) {
    const next = { caseId, count: typeof caseId === 'number' ? getCachedReconcileCount(caseId) : null };
    setHeld(next);
    return next.count;
  }
  return held.count;
}

const STAT_TILES = [
  ['Docket rows', 'total'],
  ['Events', 'events'],
  ['Documents', 'documents'],
  ['Acquired', 'acquired'],
  ['High value', 'high_value'],
] as const;

function DocketList(props: DocketTabProps) {
  const { docket, readOnly, onOpenDocument } = props;
  const caseId = typeof docket?.case_id === 'number' ? docket.case_id : null;
  const candidateCount = useCandidateCount(caseId);
  const entries = useMemo(() => docket?.entries ?? [], [docket]);
  const sources = useMemo(() => relatedSources(entries), [entries]);
  const dismissKey = docket ? calloutDismissKey(docket) : 'case';
  return (
    <div className="flex flex-col gap-3 p-4 md:p-6">
      {caseId !== null && (
        <VerifiedDocumentLinks
          caseId={caseId}
          autoLoad={false}
          candidateCount={candidateCount}
          onOpenDocument={onOpenDocument}
          onLinked={props.onDocketChanged}
        />
      )}
      <DocketHeading
        docket={docket}
        readOnly={readOnly}
        refreshBusy={props.refreshBusy}
        pollHealth={props.pollHealth}
        onRefresh={props.onRefresh}
      />
      <DocketPollNotice pollHealth={props.pollHealth} />
      <DocketRefreshStatus docket={docket} refreshError={props.refreshError} />
      <dl className="grid grid-cols-2 gap-2 sm:grid-cols-5">
        {STAT_TILES.map(([label, key]) => (
          <DocketStatTile key={key} label={label} value={tileCount(docket?.summary?.[key])} />
        ))}
      </dl>
      {docket && (
        <DocketMirrorCallout data={docket} relatedSourceCount={sources.length} dismissKey={dismissKey} />
      )}
      <DocketEmptyState docket={docket} />
      <DocketAcquisitionNotice
        notice={props.acquisitionNotice}
        onDismiss={props.onDismissAcquisitionNotice}
      />
      <SameIndexSourceCallout relatedSources={sources} dismissKey={dismissKey} />
      {entries.length > 0 && (
        <ul aria-label="Docket entries" className="rounded-md border border-kes-border-subtle bg-kes-surface">
          {entries.map((entry) => (
            <DocketEntryRow
              key={entry.id}
              entry={entry}
              onAcquire={props.onAcquire}
              acquiring={props.acquiringEntryId === entry.id}
              onOpenDocument={onOpenDocument}
              readOnly={readOnly}
            />
          ))}
        </ul>
      )}
    </div>
  );
}

/** The Docket tab: everything it shows comes from the case page, which keeps it across tabs. */
export default function DocketTab(props: DocketTabProps) {
  const { docket, loading, error, viewingDoc } = props;
  if (loading && !docket) return <ListSkeleton rows={8} label="Loading docket…" />;
  if (error !== null)
    return (
      <div role="alert" className="p-4 md:p-6">
        <p className="text-row font-semibold text-kes-ink">Docket unavailable</p>
        <p className="text-ui text-kes-muted">
          {error || 'The docket endpoint did not return successfully.'}
        </p>
      </div>
    );
  return (
    <div className="flex h-full min-h-0">
      <div
        className={`h-full min-h-0 overflow-y-auto ${viewingDoc !== null ? 'w-full md:w-[52%] md:min-w-[380px] md:shrink-0' : 'w-full'}`}
      >
        <DocketList {...props} />
      </div>
      {viewingDoc !== null && <DocketViewerPanel documentId={viewingDoc} onClose={props.onCloseDocument} />}
    </div>
  );
}
