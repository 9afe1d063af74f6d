import { useState } from 'react';
import { ExportUnavailableError, exportExhibits } from './api';
import type { ExhibitExportJob, ExportFormat } from './model';
import { useExhibitStore } from './store';
import { useExportJobPoller } from './useExportJobPoller';

export type Submission = 'idle' | 'submitting' | 'done' | 'unavailable' | 'error';

/** A case's export: starting it from the basket, and the job it runs as, followed by the poller. */
export function useExhibitExport(caseId: number | string) {
  const ref = useExhibitStore((s) => s.exportJobs[String(caseId)] ?? null);
  const { job, pollHealth, restart } = useExportJobPoller(caseId, ref?.jobId ?? null);
  const [submission, setSubmission] = useState<Submission>('idle');
  const [immediate, setImmediateResult] = useState<ExhibitExportJob | null>(null);
  const [error, setError] = useState<string | null>(null);

  const start = async (format: ExportFormat) => {
    const store = useExhibitStore.getState();
    setSubmission('submitting');
    setImmediateResult(null);
    setError(null);
    store.clearExportJob(caseId);
    try {
      const answer = await exportExhibits(caseId, store.basketFor(caseId), format);
      if (typeof answer.job_id === 'string' && answer.job_id) {
        useExhibitStore.getState().setExportJob(caseId, { jobId: answer.job_id, format });
        setSubmission('idle');
      } else {
        setImmediateResult(answer);
        setSubmission('done');
      }
    } catch (failure) {
      if (failure instanceof ExportUnavailableError) setSubmission('unavailable');
      else {
        setSubmission('error');
        setError((failure instanceof Error && failure.message) || 'Export failed.');
      }
    }
  };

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
    error,
    inProgress,
    busy: submission === 'submitting' || inProgress,
    result: job?.status === 'completed' ? job : immediate,
    start: (format: ExportFormat) => void start(format),
    retry: () => void start(retryFormat),
  };
}
