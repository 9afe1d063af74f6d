import type { ReactNode } from 'react';
import { IconSet } from '../../../components/icons';
import { formatShortDate } from '../../../lib/format';
import { toPositiveId } from '../../../lib/ids';
import type { RefreshSignal } from '../../../lib/refreshSignal';
import {
  FRESHNESS_LABELS,
  edgesOf,
  entriesOf,
  entryText,
  exclusionText,
  freshnessNote,
  reviewDisplay,
  shortDigest,
  snapshotFreshness,
  type ApplicationEdge,
  type SealedSnapshot,
} from '../snapshot';
import { useSealedSnapshot } from '../useSealedSnapshot';
import { SnapshotEdge, type OpenSource } from './SnapshotEdge';
import { SnapshotLaw } from './SnapshotLaw';
import { CitationVerification, SourceReceipt } from './SnapshotVerification';
import { BUTTON, CHIP, CHIP_TONES, SECTION_HEADING } from './tones';

export interface DefenseBriefProps {
  caseId: string | number;
  onOpenSource?: OpenSource;
  refreshSignal?: RefreshSignal | null;
}

function RefreshButton({ onClick }: { onClick: () => void }) {
  return (
    <button type="button" aria-label="Refresh sealed snapshot" onClick={onClick} className={BUTTON}>
      <IconSet.RefreshCw aria-hidden="true" className="h-3.5 w-3.5" />
      Refresh
    </button>
  );
}

function EdgeList({
  title,
  edges,
  snapshot,
  onOpenSource,
}: {
  title: string;
  edges: ApplicationEdge[];
  snapshot: SealedSnapshot;
  onOpenSource?: OpenSource;
}) {
  if (edges.length === 0) return null;
  return (
    <section aria-label={title} className="flex flex-col gap-1.5">
      <h3 className={SECTION_HEADING}>{title}</h3>
      <ul className="flex flex-col gap-2">
        {edges.map((edge, index) => (
          <SnapshotEdge
            key={edge.edge_id ?? index}
            edge={edge}
            snapshot={snapshot}
            onOpenSource={onOpenSource}
          />
        ))}
      </ul>
    </section>
  );
}

function TextList({ title, lines }: { title: string; lines: string[] }) {
  if (lines.length === 0) return null;
  return (
    <section aria-label={title} className="flex flex-col gap-1">
      <h3 className={SECTION_HEADING}>{title}</h3>
      <ul className="list-disc pl-5 text-meta text-kes-ink">
        {lines.map((line, index) => (
          <li key={index}>{line}</li>
        ))}
      </ul>
    </section>
  );
}

function SnapshotHeader({ snapshot, onRefresh }: { snapshot: SealedSnapshot; onRefresh: () => void }) {
  const review = reviewDisplay(snapshot.review_state);
  const freshness = snapshotFreshness(snapshot);
  const sealed = snapshot.created_at ? formatShortDate(snapshot.created_at) : null;
  const note = freshnessNote(snapshot);
  return (
    <header className="flex flex-col gap-1">
      <div className="flex flex-wrap items-center gap-2">
        <h2 className="text-lead font-semibold text-kes-ink">
          Defense Brief — Application snapshot v{snapshot.snapshot_version ?? '—'}
        </h2>
        <span className={`${CHIP} ${CHIP_TONES[review.tone]}`}>{review.label}</span>
        <span className={`${CHIP} ${CHIP_TONES[freshness === 'current' ? 'good' : 'warning']}`}>
          {FRESHNESS_LABELS[freshness]}
        </span>
        <span className="font-mono text-caption text-kes-muted" title={snapshot.snapshot_digest ?? undefined}>
          {shortDigest(snapshot.snapshot_digest, 19)}
        </span>
        <span className="ml-auto">
          <RefreshButton onClick={onRefresh} />
        </span>
      </div>
      {(snapshot.created_at || note) && (
        <p className="text-small text-kes-muted">
          {snapshot.created_at && `sealed ${sealed ?? ''}`}
          {snapshot.created_at && note && ' · '}
          {note}
        </p>
      )}
    </header>
  );
}

function SnapshotBody({ snapshot, onOpenSource }: { snapshot: SealedSnapshot; onOpenSource?: OpenSource }) {
  const memo = snapshot.memo_projection ?? {};
  const unresolved = memo.unresolved ?? {};
  const statement = memo.conclusion?.statement;
  return (
    <>
      {statement && (
        <section aria-label="Conclusion" className="flex flex-col gap-1">
          <h3 className={SECTION_HEADING}>Conclusion</h3>
          <p className="text-ui text-kes-ink">{statement}</p>
        </section>
      )}
      {(
        [
          ['Applications', memo.applications],
          ['Counterapplications', memo.counterapplications],
          ['Unresolved applications', unresolved.included_edges],
        ] as const
      ).map(([title, edges]) => (
        <EdgeList
          key={title}
          title={title}
          edges={edgesOf(edges)}
          snapshot={snapshot}
          onOpenSource={onOpenSource}
        />
      ))}
      <TextList
        title="Conflicts"
        lines={entriesOf(memo.conflicts).map((e) => entryText(e, ['description']))}
      />
      <TextList
        title="Review exclusions"
        lines={entriesOf(unresolved.review_exclusions).map(exclusionText)}
      />
      <TextList
        title="Authority gaps"
        lines={entriesOf(unresolved.authority_gaps).map((e) => entryText(e, ['gap_id']))}
      />
      <TextList
        title="Missing facts"
        lines={entriesOf(memo.missing_facts).map((e) => entryText(e, ['description', 'step']))}
      />
      <SnapshotLaw snapshot={snapshot} />
      <CitationVerification snapshot={snapshot} />
      <SourceReceipt snapshot={snapshot} />
    </>
  );
}

/** The case's current sealed application snapshot, shown only when every snapshot is the case's own. */
export function DefenseBrief({ caseId, onOpenSource, refreshSignal }: DefenseBriefProps) {
  const { state, loadSealedSnapshot } = useSealedSnapshot(caseId, refreshSignal);
  if (toPositiveId(caseId) === null) return null;
  const refresh = () => void loadSealedSnapshot();

  let line: ReactNode = null;
  if (state === null) line = <p role="status">Loading sealed snapshot…</p>;
  else if (state.kind === 'unavailable')
    line = <p>The snapshot runtime is not active in this environment.</p>;
  else if (state.kind === 'failed')
    line = (
      <p role="alert" className="flex items-center gap-2 text-denied">
        <IconSet.AlertTriangle aria-hidden="true" className="h-4 w-4 shrink-0" />
        The sealed snapshot could not be verified for this case.
      </p>
    );
  else if (!state.snapshot) line = <p>No sealed application snapshot exists for this case yet.</p>;

  return (
    <section
      aria-label="Sealed application snapshot"
      className="flex flex-col gap-4 rounded-lg border border-kes-border-subtle bg-paper p-4"
    >
      {line === null && state?.kind === 'loaded' && state.snapshot ? (
        <>
          <SnapshotHeader snapshot={state.snapshot} onRefresh={refresh} />
          <SnapshotBody snapshot={state.snapshot} onOpenSource={onOpenSource} />
        </>
      ) : (
        <div className="flex items-center justify-between gap-3 text-meta text-kes-muted">
          {line}
          {state !== null && <RefreshButton onClick={refresh} />}
        </div>
      )}
    </section>
  );
}
