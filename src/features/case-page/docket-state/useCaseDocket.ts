// The case page's docket: the first load of each case, the refresh request, the two-step
// acquisition with its notice, and the poller while background work runs. Held by the page,
// so all of it goes on while the user is on another tab.
import { useQueryClient } from '@tanstack/react-query';
import { useCallback, useEffect, useLayoutEffect, useMemo, useReducer, useRef } from 'react';
import { messageOf } from '../../../lib/api';
import { acquireDocketEntry, refreshCaseDocket } from '../../docket';
import { caseKeys } from '../../cases';
import {
  acceptedNotice,
  failedNotice,
  fetchDocket,
  hasEntriesInFlight,
  isRefreshing,
  takeDocketTicket,
  useDocketPoller,
  type AcquisitionNotice,
  type DocketEntry,
  type DocketPollHealth,
  type DocketRecord,
} from '../../docket';
import { docketReducer, initialDocketState } from './docketState';

export interface CaseDocket {
  docket: DocketRecord | null;
  loading: boolean;
  refreshBusy: boolean;
  pollHealth: DocketPollHealth;
  /** The first load's error message, or null. */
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

export function useCaseDocket(caseId: number | null): CaseDocket {
  const client = useQueryClient();
  const [held, dispatch] = useReducer(docketReducer, caseId, initialDocketState);
  // Until the page has entered the new case, it reads a fresh state for it.
  const state = held.caseId === caseId ? held : initialDocketState(caseId, held.visit);
  const latest = useRef(state);
  useLayoutEffect(() => {
    latest.current = state;
  });
  // Requests running in this visit, read by clicks that come before the next render.
  const visits = useRef(0);
  const running = useRef({ visit: 0, refresh: false, acquire: false });

  const refetchCase = useCallback(
    (id: number) => void client.invalidateQueries({ queryKey: caseKeys.detail(id), exact: true }),
    [client],
  );

  useEffect(() => {
    const visit = ++visits.current;
    running.current = { visit, refresh: false, acquire: false };
    dispatch({ type: 'enter', caseId, visit });
    if (caseId === null) return;
    dispatch({ type: 'firstLoad', visit });
    fetchDocket(caseId)
      .then(
        (answer) => dispatch({ type: 'answer', answer }),
        (error: unknown) => dispatch({ type: 'loadFailed', visit, message: messageOf(error) }),
      )
      .finally(() => dispatch({ type: 'loadEnded', visit }));
  }, [caseId]);

  const inFlight = hasEntriesInFlight(state.docket);
  const refreshing = isRefreshing(state.docket);
  const working = state.notice?.status === 'working';
  const { pollHealth, restart } = useDocketPoller({
    caseId,
    active: refreshing || inFlight || working,
    fastMode: inFlight || working,
    onData: (answer) => dispatch({ type: 'answer', answer, follow: true }),
  });

  // Documents acquired in the background reach the case record once the last one has landed.
  const lastInFlight = useRef({ visit: state.visit, inFlight });
  useEffect(() => {
    const before = lastInFlight.current;
    lastInFlight.current = { visit: state.visit, inFlight };
    if (caseId !== null && before.visit === state.visit && before.inFlight && !inFlight) refetchCase(caseId);
  }, [caseId, state.visit, inFlight, refetchCase]);

  const loading = state.loads > 0;
  const refreshBusy = loading || refreshing;

  const operations = useMemo(() => {
    const current = () => running.current;
    const refresh = async () => {
      if (caseId === null) return;
      restart();
      const mine = current();
      if (mine.refresh || latest.current.loads > 0 || isRefreshing(latest.current.docket)) return;
      const { visit } = mine;
      mine.refresh = true;
      dispatch({ type: 'refreshStarted', visit });
      try {
        const answer = await refreshCaseDocket(caseId);
        dispatch({ type: 'refreshAccepted', visit, answer, ticket: takeDocketTicket() });
        dispatch({ type: 'answer', answer: await fetchDocket(caseId) });
      } catch (error) {
        dispatch({ type: 'refreshFailed', visit, message: messageOf(error) });
      } finally {
        mine.refresh = false;
        dispatch({ type: 'loadEnded', visit });
      }
    };

    const confirmAcquisition = async () => {
      const mine = current();
      const entry = latest.current.awaiting;
      if (caseId === null || !entry || mine.acquire) return;
      const { visit } = mine;
      mine.acquire = true;
      dispatch({ type: 'confirmed', visit, entry });
      try {
        const notice = acceptedNotice(entry, await acquireDocketEntry(caseId, entry.id));
        dispatch({ type: 'notice', visit, notice });
        if (notice.documentId !== null) refetchCase(caseId);
        await fetchDocket(caseId).then(
          (reloaded) => dispatch({ type: 'answer', answer: reloaded }),
          () => {},
        );
      } catch (error) {
        dispatch({ type: 'notice', visit, notice: failedNotice(entry, messageOf(error)) });
      } finally {
        mine.acquire = false;
        dispatch({ type: 'acquireEnded', visit });
      }
    };

    return {
      refresh: () => void refresh(),
      requestAcquisition: (entry: DocketEntry | null | undefined) => {
        const mine = current();
        if (caseId === null || !entry || mine.acquire) return;
        dispatch({ type: 'request', visit: mine.visit, entry });
      },
      confirmAcquisition: () => void confirmAcquisition(),
      cancelAcquisition: () => dispatch({ type: 'cancel', visit: current().visit }),
      dismissNotice: () => dispatch({ type: 'dismissNotice', visit: current().visit }),
      reloadDocket: () => {
        if (caseId === null) return;
        fetchDocket(caseId).then(
          (answer) => dispatch({ type: 'answer', answer }),
          () => {},
        );
      },
    };
  }, [caseId, restart, refetchCase]);

  return {
    docket: state.docket,
    loading,
    refreshBusy,
    pollHealth,
    error: state.loadError,
    refreshError: state.refreshError,
    awaitingEntry: state.awaiting,
    acquiringEntryId: state.acquiringEntryId,
    acquisitionNotice: state.notice,
    ...operations,
  };
}
