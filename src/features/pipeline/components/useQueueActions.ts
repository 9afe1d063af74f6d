// The processing queue's actions: Process and Retry of a row, Dismiss, "Process All" over the
// staged rows' cases one after another, and the portfolio-wide "Retry all failed".
import { useMutation, type QueryClient } from '@tanstack/react-query';
import { useCallback, useState } from 'react';
import { useExclusiveMutation } from '../../../lib/exclusiveMutation';
import {
  dismissQueuedDocument,
  pipelineKeys,
  processStagedForCase,
  retryQueuedDocument,
  startPortfolioRecovery,
} from '../api';
import { toCount } from '../../documents';
import { humanizeError } from '../model';
import { retryFeedback, type RowFeedback } from '../queue';
import type { ActionOutcome } from './ActionFeedback';

export type ProcessAllResult = { processed: number; failed: number } | { error: string };

export interface QueueActions {
  retryingId: number | null;
  dismissingId: number | null;
  processingAll: boolean;
  processAllResult: ProcessAllResult | null;
  retryingAll: boolean;
  retryAllError: ActionOutcome | null;
  feedback: ReadonlyMap<number, RowFeedback>;
  retry: (documentId: number) => void;
  dismiss: (documentId: number) => void;
  processAll: (caseIds: readonly number[]) => void;
  retryAll: () => void;
}

const summaryOf = (error: unknown) => humanizeError(error instanceof Error ? error.message : error).summary;

export function useQueueActions(queryClient: QueryClient): QueueActions {
  const [feedback, setFeedback] = useState<ReadonlyMap<number, RowFeedback>>(new Map());

  const refreshQueue = useCallback(
    () => void queryClient.invalidateQueries({ queryKey: pipelineKeys.queues() }),
    [queryClient],
  );
  const refreshQueueAndStats = useCallback(() => {
    refreshQueue();
    void queryClient.invalidateQueries({ queryKey: pipelineKeys.stats() });
  }, [queryClient, refreshQueue]);

  const setRowFeedback = useCallback((id: number, next: RowFeedback) => {
    setFeedback((map) => new Map(map).set(id, next));
  }, []);

  // Rows are retried and dismissed independently; the busy row shown is the latest pressed.
  const retrying = useMutation({
    mutationFn: (id: number) => retryQueuedDocument(id),
    onSuccess: (result, id) => {
      const next = retryFeedback(result);
      if (next) setRowFeedback(id, next);
      refreshQueue();
    },
    onError: (error, id) => setRowFeedback(id, { kind: 'err', text: summaryOf(error) }),
  });
  const dismissing = useMutation({
    mutationFn: (id: number) => dismissQueuedDocument(id),
    onSuccess: refreshQueueAndStats,
    onError: (error, id) => setRowFeedback(id, { kind: 'err', text: summaryOf(error) }),
  });

  const processingAll = useExclusiveMutation({
    mutationKey: ['pipeline', 'process-all'],
    // One case after another: each call starts a batch run on the backend.
    mutationFn: async (caseIds: readonly number[]) => {
      const total = { processed: 0, failed: 0 };
      for (const caseId of caseIds) {
        const answer = await processStagedForCase(caseId);
        total.processed += toCount(answer?.processed);
        total.failed += toCount(answer?.failed);
      }
      return total;
    },
    onSuccess: refreshQueueAndStats,
  });

  const retryingAll = useExclusiveMutation({
    mutationKey: ['pipeline', 'retry-all-failed'],
    mutationFn: () => startPortfolioRecovery({ includeEmptyOcr: false }),
    onSettled: refreshQueueAndStats,
  });

  let processAllResult: ProcessAllResult | null = null;
  if (processingAll.isSuccess) processAllResult = processingAll.data;
  else if (processingAll.isError) processAllResult = { error: summaryOf(processingAll.error) };
  let retryAllError: ActionOutcome | null = null;
  if (retryingAll.isError) {
    // The banners only change as the counts refresh; a start that failed must say so itself.
    const { summary, detail } = humanizeError(retryingAll.error.message);
    retryAllError = { kind: 'err', text: `Could not retry the failed documents: ${summary}`, detail };
  }

  return {
    retryingId: retrying.isPending ? (retrying.variables ?? null) : null,
    dismissingId: dismissing.isPending ? (dismissing.variables ?? null) : null,
    processingAll: processingAll.isPending,
    processAllResult,
    retryingAll: retryingAll.isPending,
    retryAllError,
    feedback,
    retry: retrying.mutate,
    dismiss: dismissing.mutate,
    processAll: (caseIds) => void processingAll.start(caseIds),
    retryAll: () => void retryingAll.start(),
  };
}
