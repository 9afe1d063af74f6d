// "Submissions": the case folders client organisations sent, each approved onto a case or
// returned with a reason. Read afresh after every decision; nothing is cached.
import { flaggedFiles, type CaseSubmission } from '../../pipeline';
import { useSectionRead, useVisit } from '../../../lib/sectionRead';
import { formatSubmissionSize, submissionDate, submissionStatusClass } from '../model';
import { adminQueries } from '../api';
import { AdminErrorRow, AdminLoading, AdminSectionHeader, AdminTable, cellClass } from './AdminParts';
import { SubmissionRow, type ApprovalTargets } from './SubmissionRow';

const COLUMNS = ['Firm', 'Case folder', 'Files', 'Size', 'Estimate', 'When', 'Decision'] as const;

export function SubmissionsReview() {
  const visit = useVisit();
  const list = useSectionRead(adminQueries.submissions(visit));
  const cases = useSectionRead(adminQueries.cases(visit));
  const targets: ApprovalTargets = {
    cases: cases.data ?? [],
    error: cases.error,
    loading: cases.loading,
    reload: () => void cases.reload(),
  };
  const rows = list.data;
  const waiting = rows ? rows.filter((s) => s.status === 'submitted').length : undefined;

  return (
    <div>
      <AdminSectionHeader title="Submissions" count={waiting} />
      <p className="mb-3 text-ui text-ink-700">
        Client-uploaded case folders awaiting review. Approving stages the files on a case and starts the
        processing run; the estimate is arithmetic over the manifest, not a quote.
      </p>
      {list.error ? (
        <AdminErrorRow
          message={`Could not load submissions: ${list.error}`}
          onRetry={() => void list.reload()}
        />
      ) : !rows ? (
        <AdminLoading label="Loading submissions…" />
      ) : (
        <AdminTable columns={COLUMNS} empty={rows.length === 0 ? 'No submissions yet.' : null}>
          {rows.map((s) => (
            <ReviewLine key={s.id} submission={s} targets={targets} done={() => void list.reload()} />
          ))}
        </AdminTable>
      )}
    </div>
  );
}

function ReviewLine({
  submission: s,
  targets,
  done,
}: {
  submission: CaseSubmission;
  targets: ApprovalTargets;
  done: () => void;
}) {
  const manifest = Array.isArray(s.manifest) ? s.manifest : [];
  const flagged = flaggedFiles(manifest).length;
  const stored = manifest.filter((f) => f.r2_key).length;
  const estimate = s.cost_estimate;
  return (
    <tr>
      <td className={cellClass}>
        <div className="text-ink-900">{s.org_name || '—'}</div>
        {s.submitted_by_email && <div className="text-small text-ink-500">{s.submitted_by_email}</div>}
      </td>
      <td className={cellClass}>
        {s.case_caption ? (
          <div dir="auto">{s.case_caption}</div>
        ) : (
          <span className="text-ink-500">No caption</span>
        )}
        {flagged > 0 && (
          <div className="text-small text-denied">
            {flagged} flagged file{flagged === 1 ? '' : 's'}
          </div>
        )}
      </td>
      <td className={`${cellClass} font-mono`}>
        {stored}/{s.file_count ?? 0}
      </td>
      <td className={cellClass}>{formatSubmissionSize(s.total_bytes)}</td>
      <td className={`${cellClass} font-mono`}>
        {estimate ? `$${estimate.cost_usd_low ?? 0}–$${estimate.cost_usd_high ?? 0}` : '—'}
      </td>
      <td className={cellClass}>{submissionDate(s)}</td>
      <td className={cellClass}>
        {s.status === 'submitted' ? (
          <SubmissionRow submission={s} targets={targets} done={done} />
        ) : (
          <Decided submission={s} />
        )}
      </td>
    </tr>
  );
}

function Decided({ submission: s }: { submission: CaseSubmission }) {
  return (
    <div>
      <span className={`text-small font-semibold uppercase ${submissionStatusClass(s.status)}`}>
        {s.status}
        {s.status === 'approved' && s.case_id != null && ` → KES-${s.case_id}`}
      </span>
      {s.status === 'rejected' && s.reject_reason && (
        <div className="text-small text-ink-700">{s.reject_reason}</div>
      )}
    </div>
  );
}
