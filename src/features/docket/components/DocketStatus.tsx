import type { DocketPollHealth, DocketRecord, StatusTone } from '../model';
import { Spinner } from '../../../components/Spinner';
import { BOX_TONES } from './tones';

export function DocketPollNotice({ pollHealth }: { pollHealth: DocketPollHealth }) {
  if (pollHealth === 'reconnecting')
    return (
      <p role="status" className="flex items-center gap-2 text-small text-kes-muted">
        <Spinner />
        Reconnecting to status updates… The durable workflow is unaffected.
      </p>
    );
  if (pollHealth === 'halted')
    return (
      <p role="status" className="text-small text-partial">
        Status updates paused after repeated connection failures. The durable workflow is unaffected — click
        Refresh metadata to reconnect.
      </p>
    );
  return null;
}

export interface DocketRefreshStatusProps {
  docket: DocketRecord | null;
  refreshError: string | null;
}

/** How the last metadata refresh stands, or why the refresh request failed. */
export function DocketRefreshStatus({ docket, refreshError }: DocketRefreshStatusProps) {
  const refresh = docket?.refresh ?? null;
  if (!refresh && refreshError === null) return null;
  const status = refresh?.status;
  const failed = status === 'failed' || refreshError !== null;
  const tone: StatusTone = failed ? 'red' : status === 'complete' ? 'green' : 'accent';
  const title =
    status === 'complete'
      ? 'Docket metadata is current'
      : failed
        ? 'Metadata refresh needs attention'
        : 'Refreshing docket metadata';
  const text =
    refreshError ||
    refresh?.error ||
    refresh?.progress_message ||
    'The durable workflow is continuing in the background.';
  return (
    <div role="status" className={`flex items-start gap-2 rounded-md border px-3 py-2 ${BOX_TONES[tone]}`}>
      {(status === 'queued' || status === 'refreshing') && <Spinner className="mt-0.5 h-3.5 w-3.5" />}
      <div>
        <p className="text-meta font-semibold text-kes-ink">{title}</p>
        <p className="text-small text-kes-muted">{text}</p>
      </div>
    </div>
  );
}
