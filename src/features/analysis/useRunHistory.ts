// The workflow runs of a case: loaded whenever the case, the refresh key or a retry asks for
// it (an answer for an earlier load is dropped), with removal and retry of single runs.
import { useCallback, useEffect, useRef, useState } from 'react';
import { showToast } from '../../components/toast';
import { apiErrorStatus } from '../../lib/api';
import { isRecord } from '../../lib/records';
import { deleteWorkflowRun, listWorkflowRuns, retryWorkflowRun } from './api';
import { WORKFLOW_TEXTS, errorText, retryOutcome, type WorkflowRun } from './model';

export interface RunHistory {
  /** Null until the first answer. */
  runs: WorkflowRun[] | null;
  error: string | null;
  /** Run ids whose retry is on its way. */
  retrying: ReadonlySet<string>;
  remove: (run: WorkflowRun) => void;
  retry: (run: WorkflowRun) => void;
}

const keyOf = (run: WorkflowRun) => String(run.run_id);

export function useRunHistory(caseId: string | number | null | undefined, refreshKey: unknown): RunHistory {
  const [runs, setRuns] = useState<WorkflowRun[] | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [retryCount, setRetryCount] = useState(0);
  const [retrying, setRetrying] = useState<ReadonlySet<string>>(new Set());
  const loads = useRef(0);
  const mounted = useRef(true);
  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
    };
  }, []);

  useEffect(() => {
    if (caseId === null || caseId === undefined || caseId === '') return;
    const mine = ++loads.current;
    listWorkflowRuns(caseId).then(
      (answer) => {
        if (mine !== loads.current) return;
        setError(null);
        setRuns(Array.isArray(answer) ? answer.filter((r) => isRecord(r) && r.run_id != null) : []);
      },
      (failure: unknown) => {
        if (mine !== loads.current) return;
        setRuns([]);
        setError(
          apiErrorStatus(failure) === 503
            ? WORKFLOW_TEXTS.historyUnprovisioned
            : errorText(failure) || WORKFLOW_TEXTS.historyFailed,
        );
      },
    );
    return () => {
      // A load of another case or of a closed view never lands.
      loads.current += 1;
    };
  }, [caseId, refreshKey, retryCount]);

  const remove = useCallback((run: WorkflowRun) => {
    deleteWorkflowRun(run.run_id).then(
      () => {
        if (mounted.current) setRuns((list) => list && list.filter((r) => keyOf(r) !== keyOf(run)));
      },
      (failure: unknown) => showToast('error', errorText(failure) || WORKFLOW_TEXTS.removeFailed),
    );
  }, []);

  const retry = useCallback((run: WorkflowRun) => {
    const key = keyOf(run);
    setRetrying((set) => new Set(set).add(key));
    retryWorkflowRun(run.run_id)
      .then(
        (answer) => {
          const outcome = retryOutcome(answer);
          if (outcome === 'failed')
            showToast('error', WORKFLOW_TEXTS.retryAnswerFailed, { description: answer?.error || undefined });
          else
            showToast(
              'success',
              outcome === 'complete' ? WORKFLOW_TEXTS.retryComplete : WORKFLOW_TEXTS.retryStarted,
            );
          if (mounted.current) setRetryCount((n) => n + 1);
        },
        (failure: unknown) => showToast('error', errorText(failure) || WORKFLOW_TEXTS.retryFailed),
      )
      .finally(() => {
        if (!mounted.current) return;
        setRetrying((set) => {
          const next = new Set(set);
          next.delete(key);
          return next;
        });
      });
  }, []);

  return { runs, error, retrying, remove, retry };
}
