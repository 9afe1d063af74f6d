import { IconSet } from '../../../components/icons';
import { formatShortDate } from '../../../lib/format';
import type { DocketPollHealth, DocketRecord } from '../model';
import { Spinner } from '../../../components/Spinner';
import { buttonClass } from './tones';
import logoUrl from './unicourt-logo.svg';

export interface DocketHeadingProps {
  docket: DocketRecord | null;
  readOnly: boolean;
  refreshBusy: boolean;
  pollHealth: DocketPollHealth;
  onRefresh: () => void;
}

export function DocketHeading({ docket, readOnly, refreshBusy, pollHealth, onRefresh }: DocketHeadingProps) {
  const synced = formatShortDate(docket?.last_synced_at);
  const lastFailed = docket?.refresh?.status === 'failed';
  const label = !refreshBusy && lastFailed ? 'Retry refresh' : 'Refresh metadata';
  const Mark = lastFailed ? IconSet.AlertTriangle : IconSet.RefreshCw;
  return (
    <header className="flex flex-wrap items-center justify-between gap-3">
      <div className="flex min-w-0 items-center gap-3">
        <img src={logoUrl} width={62} height={25} alt="UniCourt" title="Docket data mirrored from UniCourt" />
        <div className="min-w-0">
          <h2 className="text-lead font-semibold text-kes-ink">Court Docket</h2>
          <p className="flex flex-wrap gap-x-2 text-small text-kes-muted">
            {docket?.nyscef_index_number && <span className="font-mono">{docket.nyscef_index_number}</span>}
            {synced && <span>synced {synced}</span>}
          </p>
        </div>
      </div>
      {!readOnly && (
        <button
          type="button"
          className={buttonClass}
          // A halted poller is restarted by this button, even while a refresh is still flagged.
          disabled={refreshBusy && pollHealth !== 'halted'}
          aria-busy={refreshBusy || undefined}
          onClick={onRefresh}
        >
          {refreshBusy ? <Spinner /> : <Mark aria-hidden="true" className="h-3.5 w-3.5" />}
          {label}
        </button>
      )}
    </header>
  );
}
