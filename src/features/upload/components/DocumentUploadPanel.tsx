import { useAccessRole } from '../../auth';
import { isDesktopShell } from '../../../lib/desktopShell';
import { useFolderIngest } from '../useFolderIngest';
import { useUploadRun } from '../useUploadRun';
import { FolderIngestControl } from './FolderIngestControl';
import { UploadDropZone } from './UploadDropZone';
import { UploadProgress } from './UploadProgress';
import { UploadSummary } from './UploadSummary';

export interface DocumentUploadPanelProps {
  caseId: number | string;
  /** A file reached the server: the case record is refetched. */
  onUploaded: () => void;
  /** Opens a document already on file (a duplicate's match). */
  onViewExisting: (documentId: number) => void;
}

/** The top of the documents tab's lists: uploads into the case, followed until searchable. */
export function DocumentUploadPanel({ caseId, onUploaded, onViewExisting }: DocumentUploadPanelProps) {
  const { readOnly } = useAccessRole();
  const folder = useFolderIngest();
  // A reset of the batch (by hand or by itself) also clears the folder's message line.
  const run = useUploadRun(caseId, onUploaded, folder.clearMessage);
  if (readOnly) return null;

  return (
    <section aria-label="Upload documents" className="space-y-2">
      {folder.message && (
        <p role="alert" className="text-meta text-kes-ink">
          {folder.message}
        </p>
      )}
      {run.phase === 'idle' && (
        <UploadDropZone onFiles={(files) => void run.start(files)}>
          {isDesktopShell() && (
            <FolderIngestControl busy={folder.busy} onIngest={() => void folder.ingest(run.start)} />
          )}
        </UploadDropZone>
      )}
      {run.phase === 'active' && <UploadProgress items={run.items} />}
      {run.phase === 'done' && (
        <UploadSummary
          items={run.items}
          batchMessage={run.batchMessage}
          autoDismissing={run.autoDismissing}
          onUpdatedVersion={(key) => void run.uploadUpdatedVersion(key)}
          failedToSend={run.failedToSend}
          onRetryFailed={() => void run.retryFailed()}
          onViewExisting={(id) => {
            run.holdResult();
            onViewExisting(id);
          }}
          onReset={run.reset}
        />
      )}
    </section>
  );
}
