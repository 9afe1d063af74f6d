import { useExclusiveMutation } from '../../lib/exclusiveMutation';
import { ExportUnavailableError, exportExhibits } from './api';
import type { ExportFormat } from './model';
import { useExhibitStore } from './store';
import { useExportJobPoller } from './useExportJobPoller';

export type Submission = 'idle' | 'submitting' | 'done' | 'unavailable' | 'error';

/** A case's export: starting it from the basket, and the job it runs as, followed by the poller. */
export function useExhibitExport(caseId: number | string) {
  const ref = useExhibitStore((s) => s.exportJobs[String(caseId)] ?? null);
  const { job, pollHealth, restart } = useExportJobPoller({ caseId, jobId: ref?.jobId ?? null });
  // A new export replaces the case's job before it is sent, so the old job's poller stops.
  const exporting = useExclusiveMutation({
    mutationKey: ['exhibits', 'export', String(caseId)],
    mutationFn: (format: ExportFormat) =>
      exportExhibits(caseId, useExhibitStore.getState().basketFor(caseId), format),
    onMutate: () => useExhibitStore.getState().clearExportJob(caseId),
    // A job is followed by the poller; an answer without one is the finished result.
    onSuccess: (answer, format) => {
      if (typeof answer.job_id === 'string' && answer.job_id)
        useExhibitStore.getState().setExportJob(caseId, { jobId: answer.job_id, format });
    },
  });

  const { data: answer, error } = exporting;
  const immediate = answer && !(typeof answer.job_id === 'string' && answer.job_id) ? answer : null;
  let submission: Submission = 'idle';
  if (exporting.isPending) submission = 'submitting';
  else if (error) submission = error instanceof ExportUnavailableError ? 'unavailable' : 'error';
  else if (immediate) submission = 'done';

  const jobStatus = ref ? (job?.status ?? 'queued') : null;
  const inProgress =
    ref !== null &&
    (jobStatus === 'queued' || jobStatus === 'working') &&
    (pollHealth === 'ok' || pollHealth === 'reconnecting');
  const retryFormat: ExportFormat = ref?.format ?? (job?.format === 'zip' ? 'zip' : 'binder');
  return {
    ref,
    job,
    jobStatus,
    pollHealth,
    restart,
    submission,
    error: submission === 'error' ? error?.message || 'Export failed.' : null,
    inProgress,
    busy: submission === 'submitting' || inProgress,
    result: job?.status === 'completed' ? job : immediate,
    start: (format: ExportFormat) => void exporting.start(format),
    retry: () => void exporting.start(retryFormat),
  };
}
