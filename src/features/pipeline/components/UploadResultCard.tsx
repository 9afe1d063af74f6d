import { Link } from 'react-router';
import { IconSet } from '../../../components/icons';
import type { UploadResult } from '../model';
import { anyStaged, resultHeading, resultLine } from '../uploadOutcome';
import { panelButtonClass } from './parts';
import { RowButton } from './WorkbenchControls';

export interface UploadResultCardProps {
  answers: readonly UploadResult[];
  caseId: string;
  /** The batch stopped at a failed upload: these files are staged but nothing processes them yet. */
  stopped: boolean;
  onGoToWorkbench: () => void;
}

export function UploadResultCard({ answers, caseId, stopped, onGoToWorkbench }: UploadResultCardProps) {
  const staged = anyStaged(answers);
  return (
    <section
      aria-label="Upload results"
      className="flex flex-col gap-2 rounded-xl border border-kes-border-subtle bg-kes-surface p-4 text-meta"
    >
      <h3 className="text-body font-semibold text-kes-ink">{resultHeading(answers)}</h3>
      <ul className="flex flex-col gap-1">
        {answers.map((answer, index) => {
          const line = resultLine(answer);
          const Icon = line.warn ? IconSet.AlertTriangle : IconSet.CheckCircle2;
          return (
            <li
              key={answer.document_id ?? `answer-${index}`}
              className={`flex items-start gap-2 ${line.warn ? 'text-partial' : 'text-granted'}`}
            >
              <Icon aria-hidden="true" className="mt-0.5 h-3.5 w-3.5 shrink-0" />
              <span>
                <b>{answer.filename}</b> — {line.outcome}
              </span>
            </li>
          );
        })}
      </ul>
      {staged ? (
        <>
          <p className="text-kes-muted">
            {stopped
              ? 'The upload stopped at a failed file. The files above are staged and wait in the queue — process them with “Process All” in the Workbench instead of uploading them again.'
              : 'Documents are staged and processing automatically. Track progress in the Workbench.'}
          </p>
          <div className="flex flex-wrap gap-2">
            <RowButton onClick={onGoToWorkbench}>Go to Workbench</RowButton>
            {caseId && (
              <Link to={`/cases/${caseId}`} className={panelButtonClass}>
                Open case
              </Link>
            )}
          </div>
        </>
      ) : (
        <>
          <p className="text-kes-muted">
            Processing runs in the background. Live progress for each document appears below; case
            intelligence updates once extraction completes.
          </p>
          {caseId && (
            <div>
              <Link to={`/cases/${caseId}`} className={panelButtonClass}>
                Open in case
              </Link>
            </div>
          )}
        </>
      )}
    </section>
  );
}
