// The case page's docket: the case's docket query, the refresh request, the two-step
// acquisition with its notice, and the poller while background work runs. Held by the page,
// so all of it goes on while the user is on another tab.
import { useQuery, useQueryClient } from '@tanstack/react-query';
import { useCallback, useEffect, useRef } from 'react';
import { messageOf } from '../../../lib/api';
import { caseKeys } from '../../cases';
import {
  docketKeys,
  docketQueryOptions,
  hasEntriesInFlight,
  isRefreshing,
  landDocketAnswer,
  useDocketPoller,
  type AcquisitionNotice,
  type DocketEntry,
  type DocketPollHealth,
  type DocketRecord,
} from '../../docket';
import { useDocketAcquisition } from './useDocketAcquisition';
import { useDocketRefresh } from './useDocketRefresh';
import { useShownAtOnce } from './useShownAtOnce';

export interface CaseDocket {
  docket: DocketRecord | null;
  loading: boolean;
  refreshBusy: boolean;
  pollHealth: DocketPollHealth;
  /** The first load's error message while no docket came, or null. */
  error: string | null;
  refreshError: string | null;
  /** The entry whose acquisition waits for the user's confirmation. */
  awaitingEntry: DocketEntry | null;
  acquiringEntryId: number | null;
  acquisitionNotice: AcquisitionNotice | null;
  refresh: () => void;
  requestAcquisition: (entry: DocketEntry | null | undefined) => void;
  confirmAcquisition: () => void;
  cancelAcquisition: () => void;
  dismissNotice: () => void;
  /** Reads the docket again after a change made elsewhere (a verified link); a failure is ignored. */
  reloadDocket: () => void;
}

const NO_CASE = 0;

export function useCaseDocket(caseId: number | null): CaseDocket {
  const client = useQueryClient();
  useShownAtOnce(caseId);
  const query = useQuery({ ...docketQueryOptions(caseId ?? NO_CASE), enabled: caseId !== null });
  const docket = query.data?.record ?? null;

  const refetchCase = useCallback(
    (id: number) => void client.invalidateQueries({ queryKey: caseKeys.detail(id), exact: true }),
    [client],
  );
  const acquisition = useDocketAcquisition(caseId, refetchCase);

  const inFlight = hasEntriesInFlight(docket);
  const refreshing = isRefreshing(docket);
  const working = acquisition.notice?.status === 'working';
  const { pollHealth, restart } = useDocketPoller({
    caseId,
    active: refreshing || inFlight || working,
    fastMode: inFlight || working,
    onData: (answer) => {
      if (landDocketAnswer(client, answer)) acquisition.follow(answer);
    },
  });
  const refresh = useDocketRefresh(caseId, restart);

  // Documents acquired in the background reach the case record once the last one has landed.
  const lastInFlight = useRef({ caseId, inFlight });
  useEffect(() => {
    const before = lastInFlight.current;
    lastInFlight.current = { caseId, inFlight };
    if (caseId !== null && before.caseId === caseId && before.inFlight && !inFlight) refetchCase(caseId);
  }, [caseId, inFlight, refetchCase]);

  const loading = query.isLoading || refresh.running;
  return {
    docket,
    loading,
    refreshBusy: loading || refreshing,
    pollHealth,
    error: query.data === undefined && query.isError ? messageOf(query.error) : null,
    refreshError: refresh.error,
    awaitingEntry: acquisition.awaitingEntry,
    acquiringEntryId: acquisition.acquiringEntryId,
    acquisitionNotice: acquisition.notice,
    refresh: refresh.run,
    requestAcquisition: acquisition.request,
    confirmAcquisition: acquisition.confirm,
    cancelAcquisition: acquisition.cancel,
    dismissNotice: acquisition.dismissNotice,
    reloadDocket: () => {
      if (caseId !== null) void client.refetchQueries({ queryKey: docketKeys.record(caseId), exact: true });
    },
  };
}
