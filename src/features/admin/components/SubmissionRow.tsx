// The decision on one submitted case folder: approve onto a new or an existing case, or return
// it with a reason the client sees. One request at a time.
import { useState } from 'react';
import { showToast } from '../../../components/toast';
import { messageOf } from '../../../lib/api';
import { useExclusiveMutation } from '../../../lib/exclusiveMutation';
import type { CaseSummary } from '../../cases';
import type { CaseSubmission } from '../../pipeline';
import { approveSubmission, rejectSubmission, type SubmissionApproval } from '../api';
import { caseLabel } from '../model';
import { Spinner, buttonClass, dangerButtonClass, inputClass, primaryButtonClass } from './AdminParts';

export interface ApprovalTargets {
  cases: readonly CaseSummary[];
  /** Why the case list did not load, so an admin who meant an existing case can try again. */
  error: string | null;
  loading: boolean;
  reload: () => void;
}

export interface SubmissionRowProps {
  submission: CaseSubmission;
  targets: ApprovalTargets;
  done: () => void;
}

const BATCH_WARNING_MS = 12_000;

function approvalToast(a: SubmissionApproval): void {
  if (a.batch_error)
    showToast(
      'warning',
      `Approved — ${a.documents_staged} file(s) staged on KES-${a.case_id}, but the processing run did not start: ${a.batch_error} Use Process All on the Pipeline tab once Temporal is back.`,
      { duration: BATCH_WARNING_MS },
    );
  else
    showToast(
      'success',
      `Approved — ${a.documents_staged} file(s) ${a.created_case ? 'on new case' : 'added to'} KES-${a.case_id}; processing run ${a.batch_already_running ? 'already running' : 'started'}.`,
    );
}

export function SubmissionRow({ submission, targets, done }: SubmissionRowProps) {
  const [mode, setMode] = useState<'idle' | 'approve' | 'reject'>('idle');
  const [target, setTarget] = useState('');
  const [reason, setReason] = useState('');
  const label = submission.case_caption || `submission #${submission.id}`;
  // The row's decisions run one at a time; after either the list is read again.
  const mutationKey = ['admin', 'decide-submission', submission.id];
  const approval = useExclusiveMutation({
    mutationKey,
    mutationFn: (caseId: number | null) => approveSubmission(submission.id, caseId),
    onSuccess: (answer) => {
      approvalToast(answer);
      done();
    },
    onError: (error) => showToast('error', `Could not approve: ${messageOf(error)}`),
  });
  const rejection = useExclusiveMutation({
    mutationKey,
    mutationFn: (why: string) => rejectSubmission(submission.id, why),
    onSuccess: () => {
      showToast('success', 'Rejected — the reason is visible to the client on their submission.');
      done();
    },
    onError: (error) => showToast('error', `Could not reject: ${messageOf(error)}`),
  });
  const busy = approval.isPending || rejection.isPending;

  const approve = () => approval.start(target === '' ? null : Number(target));
  const reject = () => {
    const trimmed = reason.trim();
    if (trimmed) rejection.start(trimmed);
  };

  if (mode === 'idle')
    return (
      <div className="flex gap-2">
        <button
          type="button"
          aria-label={`Approve ${label}`}
          className={`${buttonClass} text-granted`}
          onClick={() => setMode('approve')}
        >
          Approve
        </button>
        <button
          type="button"
          aria-label={`Reject ${label}`}
          className={`${buttonClass} text-denied`}
          onClick={() => setMode('reject')}
        >
          Reject
        </button>
      </div>
    );

  if (mode === 'approve')
    return (
      <div className="flex flex-col gap-1.5">
        <div className="flex flex-wrap items-center gap-2">
          <select
            aria-label="Approval target"
            value={target}
            disabled={busy}
            onChange={(event) => setTarget(event.target.value)}
            className={`${inputClass} max-w-72`}
          >
            <option value="">New case{submission.case_caption ? ` — ${submission.case_caption}` : ''}</option>
            {targets.cases.map((c) => (
              <option key={c.id} value={String(c.id)}>
                KES-{c.id} · {caseLabel(c)}
              </option>
            ))}
          </select>
          <button type="button" className={primaryButtonClass} disabled={busy} onClick={approve}>
            {busy && <Spinner />}
            Confirm approve
          </button>
          <button type="button" className={buttonClass} disabled={busy} onClick={() => setMode('idle')}>
            Cancel
          </button>
        </div>
        {targets.error && (
          <p role="alert" className="flex flex-wrap items-center gap-2 text-small text-denied">
            The case list could not be loaded ({targets.error}); only a new case can be chosen.
            <button
              type="button"
              className="rounded-md border border-denied-soft px-2 py-0.5 font-medium hover:bg-denied-faint disabled:opacity-50"
              disabled={targets.loading}
              onClick={targets.reload}
            >
              Retry
            </button>
          </p>
        )}
      </div>
    );

  return (
    <div className="flex flex-wrap items-center gap-2">
      <input
        type="text"
        value={reason}
        disabled={busy}
        onChange={(event) => setReason(event.target.value)}
        placeholder="Reason (the client sees this)"
        aria-label="Reject reason"
        className={`${inputClass} min-w-56`}
      />
      <button
        type="button"
        className={dangerButtonClass}
        disabled={busy || reason.trim() === ''}
        onClick={reject}
      >
        {busy && <Spinner />}
        Confirm reject
      </button>
      <button type="button" className={buttonClass} disabled={busy} onClick={() => setMode('idle')}>
        Cancel
      </button>
    </div>
  );
}
