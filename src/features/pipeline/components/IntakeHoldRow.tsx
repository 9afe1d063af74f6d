import { useState } from 'react';
import type { CaseSummary } from '../../cases';
import type { IntakeHold } from '../model';
import { CHIP, CHIP_TONES } from './chipTones';
import { RowButton } from './WorkbenchControls';
import { ConfidenceBar } from './ConfidenceBar';

const STATUS_TONES: Readonly<Record<string, string>> = {
  pending: CHIP_TONES.amber,
  approved: CHIP_TONES.green,
  rejected: CHIP_TONES.red,
};

const CREATED = new Intl.DateTimeFormat(undefined, {
  month: 'short',
  day: 'numeric',
  hour: '2-digit',
  minute: '2-digit',
});

function createdText(value: string | null | undefined): string {
  const date = value ? new Date(value) : null;
  return date && !Number.isNaN(date.getTime()) ? CREATED.format(date) : '—';
}

const reassignLabel = (c: CaseSummary) => c.claimant_name || c.case_caption || `Case #${c.id}`;

export interface IntakeHoldRowProps {
  hold: IntakeHold;
  selected: boolean;
  busy: boolean;
  reassigning: boolean;
  cases: readonly CaseSummary[];
  onSelect: (selected: boolean) => void;
  onApprove: () => void;
  onReject: () => void;
  onOpenReassign: () => void;
  onCloseReassign: () => void;
  onReassign: (caseId: number) => void;
}

export function IntakeHoldRow({
  hold,
  selected,
  busy,
  reassigning,
  cases,
  onSelect,
  onApprove,
  onReject,
  onOpenReassign,
  onCloseReassign,
  onReassign,
}: IntakeHoldRowProps) {
  const name = hold.filename || `Intake #${hold.intake_id}`;
  const status = String(hold.staging_status ?? '');
  return (
    <tr className="border-b border-hairline-row align-middle text-meta">
      <td className="px-2 py-1.5">
        <input
          type="checkbox"
          checked={selected}
          onChange={(event) => onSelect(event.target.checked)}
          aria-label={`Select ${hold.filename || `intake #${hold.intake_id}`}`}
        />
      </td>
      <td className="max-w-[18rem] truncate px-2 py-1.5 font-medium text-kes-ink" title={name}>
        {name}
      </td>
      <td className="px-2 py-1.5">
        <span className={`${CHIP} ${STATUS_TONES[status] ?? CHIP_TONES.neutral}`}>{status || '—'}</span>
      </td>
      <td className="px-2 py-1.5">
        {typeof hold.confidence === 'number' ? (
          <ConfidenceBar value={hold.confidence} label={`Case match confidence of ${name}`} />
        ) : (
          '—'
        )}
      </td>
      <td className="px-2 py-1.5 whitespace-nowrap text-kes-muted">{createdText(hold.created_at)}</td>
      <td className="px-2 py-1.5">
        {reassigning ? (
          <ReassignPicker cases={cases} busy={busy} onConfirm={onReassign} onCancel={onCloseReassign} />
        ) : (
          <div className="flex flex-wrap gap-1.5">
            <RowButton onClick={onApprove} disabled={busy} label={`Approve ${name}`}>
              Approve
            </RowButton>
            <RowButton onClick={onOpenReassign} disabled={busy} label={`Reassign ${name}`}>
              Reassign
            </RowButton>
            <RowButton onClick={onReject} disabled={busy} label={`Reject ${name}`}>
              Reject
            </RowButton>
          </div>
        )}
      </td>
    </tr>
  );
}

/** The case choice of a reassignment; mounted only while open, so closing clears the choice. */
function ReassignPicker({
  cases,
  busy,
  onConfirm,
  onCancel,
}: {
  cases: readonly CaseSummary[];
  busy: boolean;
  onConfirm: (caseId: number) => void;
  onCancel: () => void;
}) {
  const [target, setTarget] = useState('');
  return (
    <div className="flex flex-wrap items-center gap-1.5">
      <select
        aria-label="Reassign to case"
        value={target}
        onChange={(event) => setTarget(event.target.value)}
        className="max-w-[14rem] rounded-md border border-hairline-input bg-kes-surface px-1.5 py-1 text-small"
      >
        <option value="">Select case…</option>
        {cases.map((c) => (
          <option key={c.id} value={String(c.id)}>
            {reassignLabel(c)}
          </option>
        ))}
      </select>
      <RowButton onClick={() => onConfirm(Number(target))} disabled={!target || busy}>
        Confirm
      </RowButton>
      <RowButton onClick={onCancel}>Cancel</RowButton>
    </div>
  );
}
