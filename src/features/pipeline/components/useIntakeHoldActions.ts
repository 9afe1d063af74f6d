// Decisions on intake holds: approve, reassign, reject, and a reject of several holds one
// after another that goes on past a failed one and reports each failure by its intake id.
import { useCallback, useState } from 'react';
import type { QueryClient } from '@tanstack/react-query';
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

export function useIntakeHoldActions(queryClient: QueryClient): IntakeHoldActions {
  const [busy, setBusy] = useState<HoldBusy>(null);
  const [feedback, setFeedback] = useState<ActionOutcome | null>(null);
  const refresh = useCallback(
    () => void queryClient.invalidateQueries({ queryKey: pipelineKeys.staging() }),
    [queryClient],
  );

  const decide = useCallback(
    async (id: number, verb: string, call: () => Promise<unknown>, done: string): Promise<boolean> => {
      setBusy(id);
      setFeedback(null);
      try {
        await call();
        refresh();
        setFeedback({ kind: 'ok', text: done });
        return true;
      } catch (error) {
        const { summary, detail } = humanizeError(error);
        setFeedback({ kind: 'err', text: `${verb} failed for intake #${id}: ${summary}`, detail });
        return false;
      } finally {
        setBusy((current) => (current === id ? null : current));
      }
    },
    [refresh],
  );

  const approve = useCallback(
    (id: number) =>
      void decide(
        id,
        'Approve',
        () => approveIntakeHold(id),
        `Intake #${id} approved and filed to its case.`,
      ),
    [decide],
  );
  const reject = useCallback(
    (id: number) => void decide(id, 'Reject', () => rejectIntakeHold(id), `Intake #${id} rejected.`),
    [decide],
  );
  const reassign = useCallback(
    (id: number, caseId: number) =>
      decide(
        id,
        'Reassign',
        () => reassignIntakeHold(id, caseId),
        `Intake #${id} reassigned to case #${caseId} and filed.`,
      ),
    [decide],
  );

  const rejectAll = useCallback(
    async (ids: readonly number[]) => {
      setBusy('bulk');
      setFeedback(null);
      const failures: { id: number; message: string }[] = [];
      for (const id of ids) {
        try {
          await rejectIntakeHold(id);
        } catch (error) {
          failures.push({ id, message: messageOf(error) });
        }
      }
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
      setBusy(null);
    },
    [refresh],
  );

  return { busy, feedback, approve, reject, reassign, rejectAll };
}
