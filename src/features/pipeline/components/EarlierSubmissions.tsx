import { formatFileSize } from '../model';
import { submissionCreatedText, submissionStatusLabel, type CaseSubmission } from '../submissions';
import { CHIP_TONES } from './parts';

const HEAD =
  'border-b border-kes-border-subtle px-2 py-1.5 text-kicker font-semibold text-kes-muted uppercase';
const CELL = 'border-b border-kes-border-subtle px-2 py-1.5 align-top';

/** The organisation's earlier submissions with their status and, for returned ones, the reason. */
export function EarlierSubmissions({ submissions }: { submissions: readonly CaseSubmission[] }) {
  return (
    <div className="overflow-x-auto">
      <table className="w-full border-collapse text-left text-meta" aria-label="Earlier submissions">
        <thead>
          <tr>
            {['Submission', 'Files', 'Size', 'Status'].map((h) => (
              <th key={h} scope="col" className={HEAD}>
                {h}
              </th>
            ))}
          </tr>
        </thead>
        <tbody>
          {submissions.map((s) => {
            const status = submissionStatusLabel(s.status);
            const created = submissionCreatedText(s.created_at);
            return (
              <tr key={s.id}>
                <td className={CELL}>
                  <span dir="auto" className="text-kes-ink">
                    {s.case_caption || 'Untitled case'}
                  </span>
                  {created && <span className="ml-2 text-kes-muted">{created}</span>}
                </td>
                <td className={CELL}>{s.file_count ?? 0}</td>
                <td className={CELL}>{formatFileSize(s.total_bytes)}</td>
                <td className={CELL}>
                  <span
                    className={`rounded-full px-2 py-0.5 text-caption font-medium ${CHIP_TONES[status.tone]}`}
                  >
                    {status.label}
                  </span>
                  {s.status === 'rejected' && s.reject_reason && (
                    <span className="ml-2 text-kes-ink">{s.reject_reason}</span>
                  )}
                </td>
              </tr>
            );
          })}
        </tbody>
      </table>
    </div>
  );
}
