// The processing queue's actions: Process and Retry of a row, Dismiss, "Process All" over the
// staged rows' cases one after another, and the portfolio-wide "Retry all failed".
import { useCallback, useRef, useState } from 'react';
import type { QueryClient } from '@tanstack/react-query';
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
  const [retryingId, setRetryingId] = useState<number | null>(null);
  const [dismissingId, setDismissingId] = useState<number | null>(null);
  const [processingAll, setProcessingAll] = useState(false);
  const [processAllResult, setProcessAllResult] = useState<ProcessAllResult | null>(null);
  const [retryingAll, setRetryingAll] = useState(false);
  const [retryAllError, setRetryAllError] = useState<ActionOutcome | null>(null);
  const [feedback, setFeedback] = useState<ReadonlyMap<number, RowFeedback>>(new Map());
  const running = useRef({ processAll: false, retryAll: false });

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

  const retry = useCallback(
    (id: number) => {
      setRetryingId(id);
      retryQueuedDocument(id)
        .then(
          (result) => {
            const next = retryFeedback(result);
            if (next) setRowFeedback(id, next);
            refreshQueue();
          },
          (error: unknown) => setRowFeedback(id, { kind: 'err', text: summaryOf(error) }),
        )
        .finally(() => setRetryingId((current) => (current === id ? null : current)));
    },
    [refreshQueue, setRowFeedback],
  );

  const dismiss = useCallback(
    (id: number) => {
      setDismissingId(id);
      dismissQueuedDocument(id)
        .then(refreshQueueAndStats, (error: unknown) =>
          setRowFeedback(id, { kind: 'err', text: summaryOf(error) }),
        )
        .finally(() => setDismissingId((current) => (current === id ? null : current)));
    },
    [refreshQueueAndStats, setRowFeedback],
  );

  const processAll = useCallback(
    (caseIds: readonly number[]) => {
      if (running.current.processAll) return;
      running.current.processAll = true;
      setProcessAllResult(null);
      setProcessingAll(true);
      void (async () => {
        const total = { processed: 0, failed: 0 };
        try {
          // One case after another: each call starts a batch run on the backend.
          for (const caseId of caseIds) {
            const answer = await processStagedForCase(caseId);
            total.processed += toCount(answer?.processed);
            total.failed += toCount(answer?.failed);
          }
          setProcessAllResult(total);
          refreshQueueAndStats();
        } catch (error) {
          setProcessAllResult({ error: summaryOf(error) });
        } finally {
          running.current.processAll = false;
          setProcessingAll(false);
        }
      })();
    },
    [refreshQueueAndStats],
  );

  const retryAll = useCallback(() => {
    if (running.current.retryAll) return;
    running.current.retryAll = true;
    setRetryingAll(true);
    setRetryAllError(null);
    startPortfolioRecovery({ includeEmptyOcr: false })
      .catch((error: unknown) => {
        // The banners only change as the counts refresh; a start that failed must say so itself.
        const { summary, detail } = humanizeError(error instanceof Error ? error.message : error);
        setRetryAllError({ kind: 'err', text: `Could not retry the failed documents: ${summary}`, detail });
      })
      .finally(() => {
        refreshQueueAndStats();
        running.current.retryAll = false;
        setRetryingAll(false);
      });
  }, [refreshQueueAndStats]);

  return {
    retryingId,
    dismissingId,
    processingAll,
    processAllResult,
    retryingAll,
    retryAllError,
    feedback,
    retry,
    dismiss,
    processAll,
    retryAll,
  };
}
