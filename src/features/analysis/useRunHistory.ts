// The workflow runs of a case, with removal and retry of single runs. The list is the case's
// runs query; a removal drops the row from it without reading again, a retry reads it again.
import { useMutation, useMutationState, useQuery, useQueryClient } from '@tanstack/react-query';
import { useMemo } from 'react';
import { showToast } from '../../components/toast';
import { apiErrorStatus } from '../../lib/api';
import { analysisKeys, deleteWorkflowRun, retryWorkflowRun, workflowRunsQueryOptions } from './api';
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

function historyError(failure: unknown): string {
  return apiErrorStatus(failure) === 503
    ? WORKFLOW_TEXTS.historyUnprovisioned
    : errorText(failure) || WORKFLOW_TEXTS.historyFailed;
}

export function useRunHistory(caseId: string | number | null | undefined): RunHistory {
  const client = useQueryClient();
  const given = caseId !== null && caseId !== undefined && caseId !== '';
  const key = given ? caseId : '';
  const query = useQuery({ ...workflowRunsQueryOptions(key), enabled: given });
  const runsKey = analysisKeys.runs(key);

  const { mutate: remove } = useMutation({
    mutationFn: (run: WorkflowRun) => deleteWorkflowRun(run.run_id),
    onSuccess: (_answer, run) =>
      client.setQueryData<WorkflowRun[]>(runsKey, (list) => list?.filter((r) => keyOf(r) !== keyOf(run))),
    onError: (failure) => showToast('error', errorText(failure) || WORKFLOW_TEXTS.removeFailed),
  });

  const retryKey = ['workflow-run-retry', ...runsKey] as const;
  const { mutate: retry } = useMutation({
    mutationKey: retryKey,
    mutationFn: (run: WorkflowRun) => retryWorkflowRun(run.run_id),
    onSuccess: (answer) => {
      const outcome = retryOutcome(answer);
      if (outcome === 'failed')
        showToast('error', WORKFLOW_TEXTS.retryAnswerFailed, { description: answer?.error || undefined });
      else
        showToast(
          'success',
          outcome === 'complete' ? WORKFLOW_TEXTS.retryComplete : WORKFLOW_TEXTS.retryStarted,
        );
      // The button is free again at the answer; the list follows when it has been read.
      void client.invalidateQueries({ queryKey: runsKey, exact: true });
    },
    onError: (failure) => showToast('error', errorText(failure) || WORKFLOW_TEXTS.retryFailed),
  });
  const pending = useMutationState({
    filters: { mutationKey: retryKey, status: 'pending' },
    select: (mutation) => keyOf(mutation.state.variables as WorkflowRun),
  });
  const retrying = useMemo(() => new Set(pending), [pending]);

  // A failed read shows its message in place of the list, until a read succeeds.
  return {
    runs: query.isError ? [] : (query.data ?? null),
    error: query.isError && !query.isFetching ? historyError(query.error) : null,
    retrying,
    remove,
    retry,
  };
}
