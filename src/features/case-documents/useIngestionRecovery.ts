// The review of a case's failed, junk, skipped and dismissed files, with the recovery actions:
// retry one, retry every eligible failure as one background run, keep or discard junk, and
// dismiss a failure that reached its retry limit (both after a second click).
import { useQuery } from '@tanstack/react-query';
import { useEffect, useRef, useState } from 'react';
import { showToast } from '../../components/toast';
import { messageOf } from '../../lib/api';
import { dismissQueuedDocument, retryCaseFailed, retryQueuedDocument } from '../pipeline';
import { failureListsOptions } from './api';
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
  const failures = useQuery(failureListsOptions(caseId, open));
  const [retrying, setRetrying] = useState<ReadonlySet<number>>(() => new Set());
  const [bulkBusy, setBulkBusy] = useState(false);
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
    if (open) void refetch();
    status.reload();
  };

  const retry = (id: number) => {
    setRetrying((ids) => new Set(ids).add(id));
    retryQueuedDocument(id)
      .then((answer) => {
        const { variant, text } = retryToast(id, answer);
        showToast(variant, text);
        afterAction();
      })
      .catch((error: unknown) => showToast('error', `Retry failed: ${messageOf(error)}`))
      .finally(() =>
        setRetrying((ids) => {
          const next = new Set(ids);
          next.delete(id);
          return next;
        }),
      );
  };

  const retryEligible = () => {
    setBulkBusy(true);
    retryCaseFailed(caseId)
      .then((result) => {
        const outcome = bulkRetryOutcome(result);
        if (outcome.running) status.followBulkRetry();
        showToast(outcome.variant, outcome.text);
        status.reload();
      })
      .catch((error: unknown) => showToast('error', `Retry all failed: ${messageOf(error)}`))
      .finally(() => setBulkBusy(false));
  };

  const dismiss = (id: number) => {
    if (armed !== id) {
      setArmed(id);
      return;
    }
    setArmed(null);
    dismissQueuedDocument(id)
      .then(() => {
        showToast('success', `Document #${id} discarded`);
        afterAction();
      })
      .catch((error: unknown) => showToast('error', `Discard failed: ${messageOf(error)}`));
  };

  return {
    lists: failures.isError ? null : (failures.data ?? null),
    loadError: failures.isError ? messageOf(failures.error) || 'Could not load the failed documents' : null,
    retrying,
    bulkBusy,
    armed,
    retry,
    retryEligible,
    dismiss,
  };
}
