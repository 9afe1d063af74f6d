import { useState } from 'react';
import type { QueryClient } from '@tanstack/react-query';
import { useCases } from '../../cases';
import { plural } from '../../../lib/format';
import { usePipelineStaging } from '../api';
import { ActionFeedback } from './ActionFeedback';
import { IntakeHoldRow } from './IntakeHoldRow';
import { useIntakeHoldActions } from './useIntakeHoldActions';
import { QueryStatus, RowButton } from './WorkbenchControls';

const COLUMNS = ['Filename', 'Status', 'Confidence', 'Created', 'Actions'];
const HEAD = 'px-2 py-1.5 text-kicker font-semibold tracking-[0.06em] text-kes-muted uppercase';

/** Files held before processing: approve, reassign to a case, or reject, one or several. */
export function IntakeHoldsTable({ queryClient }: { queryClient: QueryClient }) {
  const staging = usePipelineStaging();
  const cases = useCases();
  const actions = useIntakeHoldActions(queryClient);
  const [selected, setSelected] = useState<ReadonlySet<number>>(new Set());
  const [reassigningId, setReassigningId] = useState<number | null>(null);

  if (!staging.isSuccess) return <QueryStatus query={staging} loading="Loading staging queue…" />;
  const holds = staging.data;
  const feedback = <ActionFeedback feedback={actions.feedback} testId="staging-action-error" />;
  if (holds.length === 0)
    return (
      <div className="flex flex-col gap-3">
        {feedback}
        <p className="text-meta text-kes-muted">No files staged for review</p>
      </div>
    );

  const allSelected = holds.every((h) => selected.has(h.intake_id));
  const toggle = (id: number, on: boolean) =>
    setSelected((current) => {
      const next = new Set(current);
      if (on) next.add(id);
      else next.delete(id);
      return next;
    });
  const rejectSelected = () => {
    // The ticked holds in list order.
    const ids = holds.map((h) => h.intake_id).filter((id) => selected.has(id));
    void actions.rejectAll(ids).then(() => setSelected(new Set()));
  };
  const bulk = actions.busy === 'bulk';

  return (
    <div className="flex flex-col gap-3">
      {feedback}
      <p className="text-meta text-kes-muted">
        Files here were uploaded in batch and are awaiting your decision.{' '}
        <span className="font-medium text-partial">Pending</span> means not yet reviewed;{' '}
        <span className="font-medium text-granted">Approved</span> files are filed to their case and
        processed; <span className="font-medium text-denied">Rejected</span> files are discarded and never
        processed. Files with no case match (no confidence shown) cannot be approved directly — use{' '}
        <span className="font-medium text-kes-ink">Reassign</span> to file them to a case.
      </p>
      {selected.size > 0 && (
        <div className="flex flex-wrap items-center gap-3 text-meta">
          <span>
            {selected.size} {plural(selected.size, 'file')} selected
          </span>
          <RowButton onClick={rejectSelected} disabled={bulk}>
            {bulk ? 'Rejecting…' : `Reject selected (${selected.size})`}
          </RowButton>
        </div>
      )}
      <div className="overflow-x-auto">
        <table className="w-full border-collapse text-left">
          <thead>
            <tr className="border-b border-hairline-row">
              <th scope="col" className={HEAD}>
                <input
                  type="checkbox"
                  aria-label="Select all staged files"
                  checked={allSelected}
                  onChange={(event) =>
                    setSelected(event.target.checked ? new Set(holds.map((h) => h.intake_id)) : new Set())
                  }
                />
              </th>
              {COLUMNS.map((column) => (
                <th key={column} scope="col" className={HEAD}>
                  {column}
                </th>
              ))}
            </tr>
          </thead>
          <tbody>
            {holds.map((hold) => (
              <IntakeHoldRow
                key={hold.intake_id}
                hold={hold}
                selected={selected.has(hold.intake_id)}
                busy={actions.busy === hold.intake_id || bulk}
                reassigning={reassigningId === hold.intake_id}
                cases={cases.data ?? []}
                onSelect={(on) => toggle(hold.intake_id, on)}
                onApprove={() => actions.approve(hold.intake_id)}
                onReject={() => actions.reject(hold.intake_id)}
                onOpenReassign={() => setReassigningId(hold.intake_id)}
                onCloseReassign={() => setReassigningId(null)}
                onReassign={(caseId) =>
                  void actions.reassign(hold.intake_id, caseId).then((done) => {
                    if (done) setReassigningId((current) => (current === hold.intake_id ? null : current));
                  })
                }
              />
            ))}
          </tbody>
        </table>
      </div>
      <p className="text-mono-xs text-kes-muted">Auto-refreshing every 10 seconds</p>
    </div>
  );
}
