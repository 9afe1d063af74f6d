// Starting one workflow run from the Modules tab and following it to its end: one run at a
// time per case page, its status asked at once and then every 1.5 s until it completes, fails,
// the backend loses it, or the tab goes away (the run itself goes on in the backend).
// Not a query: it asks every 1.5 s even while an answer is out, keeping only the newest, where
// a query's interval waits for the answer.
import { useMutation, useQueryClient } from '@tanstack/react-query';
import { useCallback, useEffect, useRef, useState } from 'react';
import { showToast } from '../../components/toast';
import { apiErrorStatus } from '../../lib/api';
import { analysisKeys, getWorkflowRunStatus, runWorkflowTemplate } from './api';
import {
  NO_STREAK,
  WORKFLOW_TEXTS,
  errorText,
  isLostRun,
  nextStreak,
  type ActiveWorkflowRun,
  type PollStreak,
  type WorkflowTemplate,
} from './model';

export const WORKFLOW_POLL_MS = 1500;

const startKeyOf = (caseKey: string) => ['workflow-run-start', caseKey] as const;

export interface WorkflowRunControl {
  /** The template being started or followed; every run button is disabled meanwhile. */
  startingId: string | null;
  active: ActiveWorkflowRun | null;
  /** The template whose run could no longer be followed, until the next start. */
  lost: { templateId: string; title: string } | null;
  start: (template: WorkflowTemplate) => void;
}

/** `caseKey` is the case id as the page address gives it; a followed run's end reads the case's runs again. */
export function useWorkflowRun(caseKey: string): WorkflowRunControl {
  const client = useQueryClient();
  const [active, setActive] = useState<ActiveWorkflowRun | null>(null);
  const [lost, setLost] = useState<WorkflowRunControl['lost']>(null);
  const starting = useMutation({
    mutationKey: startKeyOf(caseKey),
    mutationFn: (template: WorkflowTemplate) => runWorkflowTemplate(template.id, { case_id: caseKey }),
  });
  const followed = useRef<{ templateId: string; title: string } | null>(null);
  const ended = useRef(() => {});
  useEffect(() => {
    ended.current = () =>
      void client.invalidateQueries({ queryKey: analysisKeys.runs(caseKey), exact: true });
  });

  const { mutate } = starting;
  const start = useCallback(
    (template: WorkflowTemplate) => {
      // A second click before the first one shows: the cache knows at once.
      if (followed.current || client.isMutating({ mutationKey: startKeyOf(caseKey) }) > 0) return;
      setLost(null);
      mutate(template, {
        onSuccess: (answer) => {
          const title = template.title || template.id;
          followed.current = { templateId: template.id, title };
          setActive({ runId: answer.run_id, templateId: template.id, templateTitle: title, stage: 'queued' });
        },
        onError: (error) => {
          const text =
            apiErrorStatus(error) === 503
              ? WORKFLOW_TEXTS.runUnprovisioned
              : errorText(error) || WORKFLOW_TEXTS.runFailed;
          showToast('info', text);
        },
      });
    },
    [client, mutate, caseKey],
  );

  const runId = active?.runId;
  useEffect(() => {
    if (runId === undefined || !followed.current) return;
    const { templateId, title: templateTitle } = followed.current;
    let live = true;
    let asked = 0;
    let applied = 0;
    let streak: PollStreak = NO_STREAK;

    const finish = () => {
      live = false;
      clearInterval(timer);
      followed.current = null;
      setActive(null);
      ended.current();
    };

    const poll = async () => {
      const mine = ++asked;
      try {
        const answer = await getWorkflowRunStatus(runId);
        // An answer that came after a newer one, or after the end, changes nothing.
        if (!live || mine < applied) return;
        applied = mine;
        streak = nextStreak(streak, 'answered');
        if (answer?.status === 'complete') {
          finish();
          showToast('success', `${templateTitle} complete`);
        } else if (answer?.status === 'failed') {
          finish();
          showToast('error', `${templateTitle} failed`, { description: answer.error || undefined });
        } else {
          const stage = typeof answer?.stage === 'string' ? answer.stage : '';
          setActive((current) => (current && current.runId === runId ? { ...current, stage } : current));
        }
      } catch (error) {
        if (!live || mine < applied) return;
        applied = mine;
        streak = nextStreak(streak, apiErrorStatus(error) === 404 ? 'not_found' : 'failed');
        if (isLostRun(streak)) {
          setLost({ templateId, title: templateTitle });
          finish();
        }
        console.error(WORKFLOW_TEXTS.pollError, error);
      }
    };

    const timer = setInterval(() => void poll(), WORKFLOW_POLL_MS);
    void poll();
    return () => {
      live = false;
      clearInterval(timer);
    };
    // Only a new run restarts the timer; a change of stage does not.
  }, [runId]);

  const startingId = active?.templateId ?? (starting.isPending ? (starting.variables?.id ?? null) : null);
  return { startingId, active, lost, start };
}
