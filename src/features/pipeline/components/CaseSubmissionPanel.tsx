import { useRef } from 'react';
import { IconSet } from '../../../components/icons';
import { isDesktopShell } from '../../../lib/desktopShell';
import { plural } from '../../../lib/format';
import { browserFile } from '../caseFolder';
import { formatFileSize } from '../model';
import { flaggedFiles, submissionFlagsText, type CaseSubmission } from '../submissions';
import { EarlierSubmissions } from './EarlierSubmissions';
import { PanelSpinner, panelButtonClass, panelPrimaryButtonClass } from './parts';
import { SubmissionEstimate } from './SubmissionEstimate';
import { useCaseSubmission, type SubmissionProgress } from './useCaseSubmission';

// The browsers' attribute for choosing a whole folder; React has no typed prop for it.
const FOLDER_PICKER = { webkitdirectory: '', directory: '' } as Record<string, string>;

/** "Submit a case": a client organisation hands a whole case folder over for review. */
export function CaseSubmissionPanel() {
  const s = useCaseSubmission();
  const input = useRef<HTMLInputElement>(null);
  const earlier = s.earlier ?? [];

  return (
    <section
      aria-labelledby="case-submission-heading"
      className="flex flex-col gap-3 rounded-xl border border-kes-border-subtle bg-kes-surface p-4"
    >
      <div className="flex items-baseline gap-2">
        <h2 id="case-submission-heading" className="text-lead font-semibold text-kes-ink">
          Submit a case
        </h2>
        {earlier.length > 0 && <span className="text-small text-kes-muted">{earlier.length} previous</span>}
      </div>
      <p className="text-meta text-kes-muted">
        Upload a whole case folder. You&apos;ll see the file check and a processing estimate before anything
        uploads; our team reviews every submission before processing begins.
      </p>

      {s.phase === 'pick' && (
        <div className="flex flex-wrap items-center gap-2">
          <input
            type="text"
            value={s.caption}
            onChange={(event) => s.setCaption(event.target.value)}
            placeholder="Case name (optional)…"
            aria-label="Case name"
            dir="auto"
            className="min-w-60 flex-1 rounded-md border border-hairline-input bg-kes-surface px-2.5 py-1.5 text-ui text-kes-ink"
          />
          <button
            type="button"
            className={panelPrimaryButtonClass}
            disabled={s.reading}
            // The window's file chooser cannot pick a folder; the shell's folder dialog can.
            onClick={() => (isDesktopShell() ? void s.chooseDesktopFolder() : input.current?.click())}
          >
            {s.reading ? <PanelSpinner /> : <IconSet.FolderOpen aria-hidden="true" className="h-3.5 w-3.5" />}
            {s.reading ? 'Reading folder…' : 'Choose case folder…'}
          </button>
          <input
            ref={input}
            type="file"
            multiple
            {...FOLDER_PICKER}
            data-testid="submission-folder-input"
            aria-label="Case folder"
            className="hidden"
            onChange={(event) => {
              const files = Array.from(event.target.files ?? []);
              // Cleared, so the same folder can be chosen again.
              event.target.value = '';
              void s.chooseFolder(files.map(browserFile));
            }}
          />
        </div>
      )}

      {s.phase === 'preview' && s.submission && (
        <SubmissionPreview
          submission={s.submission}
          skipped={s.skipped}
          stored={s.stored}
          failed={s.progress.failed.length}
          onUpload={() => void s.upload()}
          onCancel={s.reset}
        />
      )}

      {(s.phase === 'uploading' || s.phase === 'sending') && (
        <UploadingLine phase={s.phase} progress={s.progress} total={s.files.length} />
      )}

      {s.phase === 'done' && (
        <div className="flex flex-col items-start gap-2">
          <p role="status" className="text-ui text-kes-ink">
            Submitted — <span className="font-medium text-granted">awaiting review</span>.
            {s.progress.failed.length > 0 &&
              ` ${s.progress.failed.length} file(s) failed to upload and were left out.`}{' '}
            We&apos;ll start processing once it&apos;s approved.
          </p>
          <button type="button" className={panelButtonClass} onClick={s.reset}>
            Submit another case
          </button>
        </div>
      )}

      {earlier.length > 0 && <EarlierSubmissions submissions={earlier} />}
    </section>
  );
}

interface SubmissionPreviewProps {
  submission: CaseSubmission;
  /** What the folder's walk left out, or "". */
  skipped: string;
  stored: number;
  failed: number;
  onUpload: () => void;
  onCancel: () => void;
}

function SubmissionPreview({
  submission,
  skipped,
  stored,
  failed,
  onUpload,
  onCancel,
}: SubmissionPreviewProps) {
  const flagged = flaggedFiles(submission.manifest);
  const count = submission.file_count ?? 0;
  return (
    <div className="flex flex-col gap-2">
      <p className="text-ui text-kes-ink">
        {count} files · {formatFileSize(submission.total_bytes)}
        {flagged.length > 0 && (
          <>
            {' · '}
            <span className="font-medium text-partial">{flagged.length} flagged</span>
          </>
        )}
      </p>
      {skipped && <p className="text-meta text-kes-muted">{skipped}</p>}
      <SubmissionEstimate estimate={submission.cost_estimate} />
      {flagged.length > 0 && (
        <ul
          aria-label="Flagged files"
          className="max-h-60 overflow-y-auto rounded-md border border-kes-border-subtle"
        >
          {flagged.map((f, index) => (
            <li key={`${index}-${f.name}`} className="flex items-center gap-2 px-2.5 py-1 text-meta">
              <IconSet.AlertTriangle aria-hidden="true" className="h-3.5 w-3.5 shrink-0 text-partial" />
              <span className="truncate text-kes-ink">{f.name}</span>
              <span className="text-kes-muted">{submissionFlagsText(f.flags ?? [])}</span>
            </li>
          ))}
        </ul>
      )}
      {stored > 0 && (
        <p role="status" className="text-meta text-kes-ink">
          {stored} of {count} {plural(count, 'file')} stored
          {failed > 0 && ` (${failed} failed to upload and will be left out)`}; the case was not sent for
          review yet.
        </p>
      )}
      <div className="flex gap-2">
        <button type="button" className={panelPrimaryButtonClass} onClick={onUpload}>
          {stored > 0 ? 'Send for review again' : `Upload ${count} files`}
        </button>
        <button type="button" className={panelButtonClass} onClick={onCancel}>
          Cancel
        </button>
      </div>
    </div>
  );
}

function UploadingLine({
  phase,
  progress,
  total,
}: {
  phase: 'uploading' | 'sending';
  progress: SubmissionProgress;
  total: number;
}) {
  return (
    <p role="status" className="flex items-center gap-2 text-ui text-kes-ink">
      <PanelSpinner />
      {phase === 'sending' ? 'Sending for review…' : `Uploading ${progress.done} of ${total}…`}
      {progress.failed.length > 0 && <span className="text-denied">{progress.failed.length} failed</span>}
    </p>
  );
}
