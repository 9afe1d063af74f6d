import { FullAreaLoader } from '../../../components/FullAreaLoader';
import { CaseThread } from '../../thread/components';
import { useCaseThreadFeed } from '../../thread';
import { PinnedDocumentsBar } from './PinnedDocumentsBar';
import { RestrictedPanel } from './RestrictedPanel';

type PanelState = 'loading' | 'ready' | 'restricted' | 'unavailable' | 'error';

export interface CorrespondencePanelProps {
  caseId: number;
  documentIds: readonly number[];
  onRemoveDocument: (id: number) => void;
}

function panelState(feed: ReturnType<typeof useCaseThreadFeed>): PanelState {
  if (feed.data?.state === 'denied') return 'restricted';
  if (feed.data?.state === 'unprovisioned') return 'unavailable';
  if (feed.data !== undefined) return 'ready';
  return feed.error && !feed.isFetching ? 'error' : 'loading';
}

/** The shared thread feed first tells whether the case's messages are open to this user at all. */
export function CorrespondencePanel({ caseId, documentIds, onRemoveDocument }: CorrespondencePanelProps) {
  const feed = useCaseThreadFeed(caseId);
  const state = panelState(feed);

  if (state === 'loading') return <FullAreaLoader label="Loading correspondence…" />;
  if (state === 'restricted') return <RestrictedPanel />;
  if (state === 'unavailable')
    return (
      <div className="px-6 py-10 text-center">
        <h3 className="text-row font-semibold text-kes-ink">Correspondence is not provisioned</h3>
        <p className="mt-1 text-small text-kes-muted">
          This environment has not enabled the case-message service.
        </p>
      </div>
    );
  if (state === 'error')
    return (
      <div className="flex flex-col items-center gap-2 px-6 py-10 text-center">
        <h3 className="text-row font-semibold text-kes-ink">Correspondence could not load</h3>
        <p className="text-small text-kes-muted">
          The case remains available. Retry this workspace when the connection is ready.
        </p>
        <button
          type="button"
          onClick={() => void feed.refetch()}
          className="mt-1 rounded-md border border-kes-border px-3 py-1.5 text-small font-medium text-kes-ink hover:bg-bg-hover"
        >
          Retry
        </button>
      </div>
    );
  return (
    <div className="flex flex-col">
      <PinnedDocumentsBar documentIds={documentIds} onRemove={onRemoveDocument} />
      <div className="p-3">
        <CaseThread caseId={caseId} documentIds={documentIds} />
      </div>
    </div>
  );
}
