// The refresh request of a case's docket: the backend queues it, the docket shows it queued at
// once and is read again. One runs at a time per case, and none while the first load runs or
// the backend reports one under way; a press then only reconnects the poller.
import { useQueryClient } from '@tanstack/react-query';
import { messageOf } from '../../../lib/api';
import { useExclusiveMutation } from '../../../lib/exclusiveMutation';
import { isRecord } from '../../../lib/records';
import {
  docketKeys,
  docketQueryOptions,
  isRefreshing,
  refreshCaseDocket,
  takeDocketTicket,
  type DocketRefresh,
} from '../../docket';

export interface DocketRefreshRequest {
  /** Reconnects the poller, then asks for a refresh unless one is under way. */
  run: () => void;
  running: boolean;
  error: string | null;
}

const NO_CASE = 0;

/** The refresh a refresh request leaves shown: the answer's, else the last one's, as queued. */
export function queuedRefresh(answer: unknown, shown: DocketRefresh | null | undefined): DocketRefresh {
  const given = isRecord(answer) && isRecord(answer.refresh) ? (answer.refresh as DocketRefresh) : null;
  if (given) return { ...given, status: given.status || 'queued' };
  return { ...(shown ?? {}), status: 'queued' };
}

export function useDocketRefresh(caseId: number | null, restartPoller: () => void): DocketRefreshRequest {
  const client = useQueryClient();
  const request = useExclusiveMutation({
    mutationKey: docketKeys.refresh(caseId ?? NO_CASE),
    mutationFn: async (id: number) => {
      const answer = await refreshCaseDocket(id);
      const { queryKey } = docketQueryOptions(id);
      // A new number: a read asked for before the backend queued the refresh is older than this.
      client.setQueryData(queryKey, (held) =>
        held?.record
          ? {
              ...held,
              ticket: takeDocketTicket(),
              record: { ...held.record, refresh: queuedRefresh(answer, held.record.refresh) },
            }
          : undefined,
      );
      await client.refetchQueries({ queryKey, exact: true }, { throwOnError: true });
    },
    networkMode: 'always',
  });
  const mine = request.variables === caseId;

  const run = () => {
    if (caseId === null) return;
    restartPoller();
    const held = client.getQueryState(docketQueryOptions(caseId).queryKey);
    if (held?.status === 'pending' || isRefreshing(held?.data?.record ?? null)) return;
    request.start(caseId);
  };

  return {
    run,
    running: mine && request.isPending,
    error: mine && request.isError ? messageOf(request.error) : null,
  };
}
