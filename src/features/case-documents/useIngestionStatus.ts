// A case's ingestion counts, read again every 15 s while files are processing or a bulk retry
// runs, for at most ten minutes in a row; the panel then says the counts stopped refreshing.
import { useQuery, useQueryClient } from '@tanstack/react-query';
import { useCallback, useRef, useState } from 'react';
import type { CaseIntegrity, IntegrityBreakdown } from '../pipeline';
import { fetchIngestionStatus, ingestionKeys, type IngestionStatus } from './api';
import { bulkRetryOver, INGESTION_POLL_LIMIT, INGESTION_POLL_MS } from './ingestion';

interface PolledStatus extends IngestionStatus {
  /** A bulk retry was followed by this read. */
  bulkFollowed: boolean;
  /** …and was still running when its answer came. */
  bulkRunning: boolean;
}

const wantsPoll = (status: PolledStatus) => (status.integrity?.processing ?? 0) > 0 || status.bulkRunning;

export interface IngestionStatusState {
  integrity: CaseIntegrity | null;
  breakdown: IntegrityBreakdown | null;
  /** Changes with every answer read, so followers can react to each one. */
  readAt: number;
  /** The last read followed a bulk retry (which may have ended with it). */
  bulkFollowed: boolean;
  /** Polling reached its bound while there was still something to follow. */
  stopped: boolean;
  /** Reads the counts afresh now, restarting the polling. */
  reload: () => void;
  /** A bulk retry was queued: follow it until nothing is left to retry. */
  followBulkRetry: () => void;
}

export function useIngestionStatus(caseId: number | string, refreshKey: unknown): IngestionStatusState {
  const queryClient = useQueryClient();
  const [reloads, setReloads] = useState(0);
  // Set by the bulk retry, cleared by the read that finds nothing left to retry.
  const bulkRunning = useRef(false);
  const key = ingestionKeys.status(caseId, refreshKey, reloads);
  const query = useQuery({
    queryKey: key,
    queryFn: async (): Promise<PolledStatus> => {
      const round = (queryClient.getQueryData<PolledStatus>(key)?.round ?? 0) + 1;
      const status = await fetchIngestionStatus(caseId, round);
      const bulkFollowed = bulkRunning.current;
      if (bulkFollowed && bulkRetryOver(status.integrity, status.breakdown)) bulkRunning.current = false;
      return { ...status, bulkFollowed, bulkRunning: bulkRunning.current };
    },
    retry: false,
    gcTime: 0,
    refetchOnWindowFocus: false,
    // A new reading of the same case keeps the figures on screen until it answers.
    placeholderData: (previous, previousQuery) =>
      previousQuery?.queryKey[1] === String(caseId) ? previous : undefined,
    refetchInterval: (q) => {
      const data = q.state.data;
      if (!data || q.state.status === 'error') return false;
      return wantsPoll(data) && data.round < INGESTION_POLL_LIMIT ? INGESTION_POLL_MS : false;
    },
  });

  const reload = useCallback(() => setReloads((n) => n + 1), []);
  const followBulkRetry = useCallback(() => {
    bulkRunning.current = true;
  }, []);
  const data = query.isError ? undefined : query.data;
  return {
    integrity: data?.integrity ?? null,
    breakdown: data?.breakdown ?? null,
    readAt: query.dataUpdatedAt,
    bulkFollowed: data?.bulkFollowed ?? false,
    stopped: !!data && !query.isPlaceholderData && wantsPoll(data) && data.round >= INGESTION_POLL_LIMIT,
    reload,
    followBulkRetry,
  };
}
