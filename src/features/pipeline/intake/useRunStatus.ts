import { useEffect, useState } from 'react';
import { getIntakeRun } from '../api';
import { type IntakeRun } from '../model';
import { RUN_NOT_FOUND_LIMIT, RUN_POLL_MS, isRunNotFound, runGoesOn } from './model';

export interface RunStatus {
  /** The last status known: the start answer's, then each poll's. */
  status: string | null;
  /** The backend's last remark on the run (how far it got, where it filed), likewise. */
  note: string | null;
  /** The backend said several times over that it does not know the run: it is no longer asked. */
  lost: boolean;
}

const textOrNull = (value: unknown) => (typeof value === 'string' && value !== '' ? value : null);

function startStatus(run: IntakeRun | null): RunStatus {
  return { status: textOrNull(run?.status), note: textOrNull(run?.note), lost: false };
}

/**
 * Follows a started run by its workflow id: at once, then 5 s after each answer, until a final
 * status. A failed read is ignored, except that repeated "not found" ends the following. A new
 * run answer, or the panel going away, stops it and drops an answer still in flight.
 */
// Not a query: the next read waits 5 s from the last answer, where a refetch interval counts
// from the last start.
export function useRunStatus(run: IntakeRun | null): RunStatus {
  const [followed, setFollowed] = useState<{ run: IntakeRun | null; state: RunStatus }>(() => ({
    run,
    state: startStatus(run),
  }));
  // A new run answer starts from its own status.
  let current = followed;
  if (followed.run !== run) {
    current = { run, state: startStatus(run) };
    setFollowed(current);
  }

  useEffect(() => {
    const workflowId = run?.workflow_id;
    if (!workflowId) return;
    let live = true;
    let timer: ReturnType<typeof setTimeout> | undefined;
    let notFound = 0;
    const update = (next: (state: RunStatus) => RunStatus) =>
      setFollowed((now) => (now.run === run ? { run, state: next(now.state) } : now));
    const poll = async () => {
      let goOn = true;
      try {
        const answer = await getIntakeRun(workflowId);
        if (!live) return;
        notFound = 0;
        const status = textOrNull(answer?.status);
        const note = textOrNull(answer?.note);
        update((state) => ({ status: status ?? state.status, note: note ?? state.note, lost: false }));
        goOn = runGoesOn(status);
      } catch (error) {
        if (!live) return;
        notFound = isRunNotFound(error) ? notFound + 1 : 0;
        if (notFound >= RUN_NOT_FOUND_LIMIT) {
          update((state) => ({ ...state, lost: true }));
          goOn = false;
        }
      }
      if (goOn) timer = setTimeout(() => void poll(), RUN_POLL_MS);
    };
    void poll();
    return () => {
      live = false;
      clearTimeout(timer);
    };
  }, [run]);

  return current.state;
}
