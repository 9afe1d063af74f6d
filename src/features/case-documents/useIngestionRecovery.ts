// The review of a case's failed, junk, skipped and dismissed files, with the recovery actions:
// retry one, retry every eligible failure as one background run, keep or discard junk, and
// dismiss a failure that reached its retry limit (both after a second click). Each action is a
// mutation; what is retrying comes from those pending, and one that succeeded reads the lists
// and the counts again.
import { useMutation, useMutationState, useQuery, useQueryClient } from '@tanstack/react-query';
import { useEffect, useRef, useState } from 'react';
import { showToast } from '../../components/toast';
import { messageOf } from '../../lib/api';
import { dismissQueuedDocument, retryCaseFailed, retryQueuedDocument } from '../pipeline';
import { failureListsOptions, ingestionKeys } from './api';
import { bulkRetryOutcome, type FailureLists } from './ingestion';
import { retryToast } from './retryAnswer';
import type { IngestionStatusState } from './useIngestionStatus';

export interface IngestionRecovery {
  lists: FailureLists | null;
  loadError: string | null;
  retrying: ReadonlySet<number>;
  bulkBusy: boolean;
  /** The document whose "Dismiss" or "Discard" waits for its second click. */
  armed: number | null;
  retry: (id: number) => void;
  retryEligible: () => void;
  /** First click arms the item, a second on the armed item discards it. */
  dismiss: (id: number) => void;
}

export function useIngestionRecovery(
  caseId: number | string,
  open: boolean,
  status: IngestionStatusState,
): IngestionRecovery {
  const client = useQueryClient();
  const failures = useQuery(failureListsOptions(caseId, open));
  const [armed, setArmed] = useState<number | null>(null);

  const { refetch } = failures;
  // While a bulk retry runs, each new reading of the counts brings the lists up to date too,
  // the reading that finds the run over included.
  const seenReadAt = useRef(status.readAt);
  useEffect(() => {
    if (seenReadAt.current === status.readAt) return;
    seenReadAt.current = status.readAt;
    if (open && status.bulkFollowed) void refetch();
  }, [status.readAt, status.bulkFollowed, open, refetch]);

  const afterAction = () => {
    void client.invalidateQueries({ queryKey: ingestionKeys.failures(caseId), exact: true });
    status.reload();
  };

  const retryKey = ['ingestion-retry', String(caseId)] as const;
  const retryOne = useMutation({
    mutationKey: retryKey,
    mutationFn: (id: number) => retryQueuedDocument(id),
    onSuccess: (answer, id) => {
      const { variant, text } = retryToast(id, answer);
      showToast(variant, text);
      afterAction();
    },
    onError: (error) => showToast('error', `Retry failed: ${messageOf(error)}`),
  });
  const retrying = new Set(
    useMutationState({
      filters: { mutationKey: retryKey, status: 'pending' },
      select: (mutation) => mutation.state.variables as number,
    }),
  );

  const bulkKey = ['ingestion-bulk-retry', String(caseId)] as const;
  const retryAll = useMutation({
    mutationKey: bulkKey,
    mutationFn: () => retryCaseFailed(caseId),
    onSuccess: (result) => {
      const outcome = bulkRetryOutcome(result);
      if (outcome.running) status.followBulkRetry();
      showToast(outcome.variant, outcome.text);
      status.reload();
    },
    onError: (error) => showToast('error', `Retry all failed: ${messageOf(error)}`),
  });

  const discard = useMutation({
    mutationFn: (id: number) => dismissQueuedDocument(id),
    onSuccess: (_, id) => {
      showToast('success', `Document #${id} discarded`);
      afterAction();
    },
    onError: (error) => showToast('error', `Discard failed: ${messageOf(error)}`),
  });

  // The pending checks see a click the buttons do not show as busy yet.
  const retry = (id: number) => {
    if (client.isMutating({ mutationKey: retryKey, predicate: (m) => m.state.variables === id }) === 0)
      retryOne.mutate(id);
  };

  const retryEligible = () => {
    if (client.isMutating({ mutationKey: bulkKey }) === 0) retryAll.mutate();
  };

  const dismiss = (id: number) => {
    if (armed !== id) {
      setArmed(id);
      return;
    }
    setArmed(null);
    discard.mutate(id);
  };

  return {
    lists: failures.isError ? null : (failures.data ?? null),
    loadError: failures.isError ? messageOf(failures.error) || 'Could not load the failed documents' : null,
    retrying,
    bulkBusy: retryAll.isPending,
    armed,
    retry,
    retryEligible,
    dismiss,
  };
}
