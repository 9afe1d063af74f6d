// Decisions on intake holds: approve, reassign, reject, and a reject of several holds one
// after another that goes on past a failed one and reports each failure by its intake id.
import { useMutation, type QueryClient } from '@tanstack/react-query';
import { useCallback, useState } from 'react';
import { messageOf } from '../../../lib/api';
import { plural } from '../../../lib/format';
import { approveIntakeHold, pipelineKeys, reassignIntakeHold, rejectIntakeHold } from '../api';
import { humanizeError } from '../model';
import type { ActionOutcome } from './ActionFeedback';

export type HoldBusy = number | 'bulk' | null;

export interface IntakeHoldActions {
  busy: HoldBusy;
  feedback: ActionOutcome | null;
  approve: (intakeId: number) => void;
  reject: (intakeId: number) => void;
  /** Resolves true when the hold was reassigned. */
  reassign: (intakeId: number, caseId: number) => Promise<boolean>;
  rejectAll: (intakeIds: readonly number[]) => Promise<void>;
}

type Decision =
  | { id: number; kind: 'approve' }
  | { id: number; kind: 'reject' }
  | { id: number; kind: 'reassign'; caseId: number };

const VERBS = { approve: 'Approve', reject: 'Reject', reassign: 'Reassign' } as const;

function send(d: Decision): Promise<unknown> {
  if (d.kind === 'approve') return approveIntakeHold(d.id);
  if (d.kind === 'reject') return rejectIntakeHold(d.id);
  return reassignIntakeHold(d.id, d.caseId);
}

function doneText(d: Decision): string {
  if (d.kind === 'approve') return `Intake #${d.id} approved and filed to its case.`;
  if (d.kind === 'reject') return `Intake #${d.id} rejected.`;
  return `Intake #${d.id} reassigned to case #${d.caseId} and filed.`;
}

export function useIntakeHoldActions(queryClient: QueryClient): IntakeHoldActions {
  const [feedback, setFeedback] = useState<ActionOutcome | null>(null);
  const refresh = useCallback(
    () => void queryClient.invalidateQueries({ queryKey: pipelineKeys.staging() }),
    [queryClient],
  );

  // The busy hold shown is the latest decided.
  const decision = useMutation({
    mutationFn: send,
    onMutate: () => setFeedback(null),
    onSuccess: (_answer, d) => {
      refresh();
      setFeedback({ kind: 'ok', text: doneText(d) });
    },
    onError: (error, d) => {
      const { summary, detail } = humanizeError(error);
      setFeedback({
        kind: 'err',
        text: `${VERBS[d.kind]} failed for intake #${d.id}: ${summary}`,
        detail,
      });
    },
  });

  const rejection = useMutation({
    mutationFn: async (ids: readonly number[]) => {
      const failures: { id: number; message: string }[] = [];
      for (const id of ids) {
        try {
          await rejectIntakeHold(id);
        } catch (error) {
          failures.push({ id, message: messageOf(error) });
        }
      }
      return failures;
    },
    onMutate: () => setFeedback(null),
    onSuccess: (failures, ids) => {
      refresh();
      const rejected = ids.length - failures.length;
      setFeedback(
        failures.length === 0
          ? { kind: 'ok', text: `Rejected ${rejected} staged ${plural(rejected, 'file')}.` }
          : {
              kind: 'err',
              text: `Rejected ${rejected} of ${ids.length} — ${failures.length} failed.`,
              detail: failures.map((f) => `intake #${f.id}: ${f.message}`).join('\n'),
            },
      );
    },
  });

  const { mutate: decide, mutateAsync: decideAsync } = decision;
  const { mutateAsync: rejectAsync } = rejection;
  let busy: HoldBusy = null;
  if (rejection.isPending) busy = 'bulk';
  else if (decision.isPending) busy = decision.variables?.id ?? null;
  return {
    busy,
    feedback,
    approve: useCallback((id: number) => decide({ id, kind: 'approve' }), [decide]),
    reject: useCallback((id: number) => decide({ id, kind: 'reject' }), [decide]),
    reassign: useCallback(
      (id: number, caseId: number) =>
        decideAsync({ id, kind: 'reassign', caseId }).then(
          () => true,
          () => false,
        ),
      [decideAsync],
    ),
    rejectAll: useCallback((ids: readonly number[]) => rejectAsync(ids).then(() => undefined), [rejectAsync]),
  };
}
