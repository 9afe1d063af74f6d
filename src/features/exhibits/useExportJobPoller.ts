// Not a query: each pause grows with the failures in a row, and the loop halts and stalls by rules
// of its own.
import { useCallback, useEffect, useRef, useState } from 'react';
import { ExportStatusUnavailableError, getExhibitExportJob } from './api';
import { TERMINAL_STATUSES, type ExhibitExportJob } from './model';

export type PollHealth = 'ok' | 'reconnecting' | 'halted' | 'unavailable' | 'stalled';

export const FIRST_POLL_MS = 400;
const BASE_MS = 2500;
const MAX_MS = 30_000;
const RECONNECTING_AT = 3;
const HALT_AT = 6;
/** How long a job may stay unfinished before the dialog stops asking and says it runs on. */
export const POLL_BUDGET_MS = 10 * 60_000;

export const nextPollDelay = (failures: number) => Math.min(BASE_MS * (failures + 1), MAX_MS);

interface Polled {
  job: ExhibitExportJob | null;
  pollHealth: PollHealth;
}

const FRESH: Polled = { job: null, pollHealth: 'ok' };

/**
 * Follows an export job: first read 400 ms after start, then 2.5 s after each good read and
 * longer after failures; stops at a finished job, after six failures in a row, when the status
 * service is missing, or when the job has not finished within the polling budget.
 */
export interface ExportJobPollerOptions {
  caseId: number | string | null;
  jobId: string | null;
}

export function useExportJobPoller({ caseId, jobId }: ExportJobPollerOptions) {
  const [polled, setPolled] = useState<Polled>(FRESH);
  const [run, setRun] = useState(0);
  // What the state above belongs to: other ids start from nothing, a restart keeps the job read.
  const [owner, setOwner] = useState({ caseId, jobId, run });
  if (owner.caseId !== caseId || owner.jobId !== jobId) {
    setOwner({ caseId, jobId, run });
    setPolled(FRESH);
  } else if (owner.run !== run) {
    setOwner({ caseId, jobId, run });
    setPolled((p) => ({ ...p, pollHealth: 'ok' }));
  }
  const started = useRef(0);

  useEffect(() => {
    if (caseId === null || caseId === '' || !jobId) return;
    let cancelled = false;
    let timer: ReturnType<typeof setTimeout> | undefined;
    let failures = 0;
    started.current = Date.now();
    const schedule = (ms: number) => {
      timer = setTimeout(() => void poll(), ms);
    };
    const poll = async () => {
      try {
        const job = await getExhibitExportJob(caseId, jobId);
        if (cancelled) return;
        failures = 0;
        const finished = TERMINAL_STATUSES.includes(String(job.status));
        const overdue = !finished && Date.now() - started.current >= POLL_BUDGET_MS;
        setPolled({ job, pollHealth: overdue ? 'stalled' : 'ok' });
        if (!finished && !overdue) schedule(nextPollDelay(0));
      } catch (error) {
        if (cancelled) return;
        if (error instanceof ExportStatusUnavailableError) {
          setPolled((p) => ({ ...p, pollHealth: 'unavailable' }));
          return;
        }
        failures += 1;
        if (failures >= HALT_AT) {
          setPolled((p) => ({ ...p, pollHealth: 'halted' }));
          return;
        }
        setPolled((p) => ({ ...p, pollHealth: failures >= RECONNECTING_AT ? 'reconnecting' : p.pollHealth }));
        schedule(nextPollDelay(failures));
      }
    };
    schedule(FIRST_POLL_MS);
    return () => {
      cancelled = true;
      clearTimeout(timer);
    };
  }, [caseId, jobId, run]);

  const restart = useCallback(() => setRun((n) => n + 1), []);
  return { job: polled.job, pollHealth: polled.pollHealth, restart };
}
