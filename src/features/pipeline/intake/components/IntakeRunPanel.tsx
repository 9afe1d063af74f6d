import { useId } from 'react';
import { ErrorNotice } from '../../components/ErrorNotice';
import { PanelSpinner, panelButtonClass, panelPrimaryButtonClass } from '../../components/parts';
import { lockedCaseOf, runHint } from '../model';
import { useIntakePanel } from '../useIntakePanel';
import { IntakePreviewCard } from './IntakePreviewCard';
import { IntakeRunStatus } from './IntakeRunStatus';
import { ResumeCaseSelect } from './ResumeCaseSelect';

export interface IntakeRunPanelProps {
  /** The case the panel adds to; anything but a positive id leaves the target to choose. */
  lockedCaseId?: number | string | null;
  /** Fill the container's width instead of a centred column. */
  embedded?: boolean;
}

const labelClass = 'mb-1 block text-small font-medium text-kes-ink';
const fieldClass =
  'w-full rounded-md border border-hairline-input bg-kes-surface px-2.5 py-1.5 text-ui text-kes-ink placeholder:text-kes-faint';
const toggleClass = (on: boolean) =>
  `rounded-md border px-3 py-1.5 text-meta font-medium ${
    on
      ? 'border-ink-900 bg-ink-900 text-ink-fill-foreground'
      : 'border-kes-border text-kes-ink hover:bg-bg-hover'
  }`;

export function IntakeRunPanel({ lockedCaseId = null, embedded = false }: IntakeRunPanelProps) {
  const lockedCase = lockedCaseOf(lockedCaseId);
  const panel = useIntakePanel(lockedCase);
  const { form, target, update } = panel;
  const ids = useId();
  const hint = runHint(form, target);

  return (
    <section
      aria-labelledby={`${ids}-heading`}
      className={`space-y-4 ${embedded ? 'w-full' : 'mx-auto w-full max-w-3xl'}`}
    >
      <header className="space-y-1">
        <h2 id={`${ids}-heading`} className="text-section-title text-kes-ink">
          {lockedCase !== null ? 'Add a folder to this case' : 'Run a case from a folder'}
        </h2>
        {lockedCase !== null ? (
          <p className="text-ui text-kes-muted">
            Preview exactly what is in the folder with <strong>no spend</strong>, then add it to this case
            through the existing ingestion pipeline.
          </p>
        ) : (
          <p className="text-ui text-kes-muted">
            Point at a folder, preview exactly what’s in it with <strong>no spend</strong>, then run the full
            ingestion pipeline end-to-end. No manual steps once you approve.
          </p>
        )}
      </header>

      <div>
        <label htmlFor="intake-source" className={labelClass}>
          Source
        </label>
        <select
          id="intake-source"
          value={form.source}
          onChange={(event) => update({ source: event.target.value })}
          className={fieldClass}
        >
          <option value="google_drive">Google Drive</option>
        </select>
      </div>

      <div>
        <label htmlFor="intake-folder" className={labelClass}>
          Folder link or ID
        </label>
        <input
          id="intake-folder"
          type="text"
          value={form.folderText}
          onChange={(event) => update({ folderText: event.target.value })}
          placeholder="Paste a Google Drive folder link or its ID"
          className={fieldClass}
        />
        {target.folderRef !== '' && target.folderRef !== form.folderText.trim() && (
          <p className="mt-1 text-small text-kes-muted">
            Folder ID: <code className="font-mono text-mono-xs text-kes-ink">{target.folderRef}</code>
          </p>
        )}
      </div>

      <div>
        <span id={`${ids}-target`} className={labelClass}>
          Target case
        </span>
        {lockedCase !== null ? (
          <div
            data-testid="intake-locked-case"
            aria-labelledby={`${ids}-target`}
            className="rounded-md border border-kes-border-subtle bg-bg-muted px-2.5 py-1.5 text-ui text-kes-ink"
          >
            {`KES-${lockedCase} · Current case`}
          </div>
        ) : (
          <div className="space-y-2">
            <div role="group" aria-labelledby={`${ids}-target`} className="flex gap-2">
              <button
                type="button"
                aria-pressed={form.mode === 'new'}
                className={toggleClass(form.mode === 'new')}
                onClick={() => update({ mode: 'new' })}
              >
                New case
              </button>
              <button
                type="button"
                aria-pressed={form.mode === 'resume'}
                className={toggleClass(form.mode === 'resume')}
                onClick={() => update({ mode: 'resume' })}
              >
                Existing case
              </button>
            </div>
            {form.mode === 'new' ? (
              <div>
                <input
                  type="text"
                  aria-label="Claimant name"
                  value={form.claimantName}
                  onChange={(event) => update({ claimantName: event.target.value })}
                  placeholder="Claimant name, e.g. Marisol Ortega"
                  className={fieldClass}
                />
                <p className="mt-1 text-small text-kes-muted">
                  Filename order (First Last), the way the claimant appears in the documents.
                </p>
              </div>
            ) : (
              <ResumeCaseSelect
                value={form.selectedCase}
                onChange={(selectedCase) => update({ selectedCase })}
              />
            )}
          </div>
        )}
      </div>

      <div className="space-y-2">
        <div className="flex flex-wrap items-center gap-3">
          <button
            type="button"
            className={panelButtonClass}
            disabled={!panel.canPreview}
            onClick={() => void panel.preview()}
          >
            {panel.previewing && <PanelSpinner />}
            {panel.previewing ? 'Previewing…' : 'Preview folder'}
          </button>
          <span className="text-small text-kes-muted">Reads file metadata only — no download, no spend.</span>
        </div>
        <ErrorNotice error={panel.previewError} testId="intake-preview-error" />
      </div>

      {panel.manifest && (
        <IntakePreviewCard manifest={panel.manifest}>
          <div className="space-y-2 border-t border-hairline-row pt-3">
            <div className="flex flex-wrap items-center gap-3">
              <button
                type="button"
                className={panelPrimaryButtonClass}
                disabled={!panel.canRun}
                onClick={() => void panel.start()}
              >
                {panel.starting && <PanelSpinner />}
                {panel.starting ? 'Starting…' : 'Run pipeline'}
              </button>
              {hint && <span className="text-small text-kes-muted">{hint}</span>}
            </div>
            <ErrorNotice error={panel.runError} testId="intake-run-error" />
            {panel.run && <IntakeRunStatus run={panel.run} />}
          </div>
        </IntakePreviewCard>
      )}
    </section>
  );
}
