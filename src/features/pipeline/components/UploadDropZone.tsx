import { useRef, useState, type DragEvent, type KeyboardEvent } from 'react';
import { IconSet } from '../../../components/icons';
import { PanelSpinner } from './parts';
import type { UploadProgress } from './useUploadBatch';

const ACCEPT = '.pdf,.tiff,.tif,.jpg,.jpeg,.png,.doc,.docx,.msg';

export interface UploadDropZoneProps {
  caseChosen: boolean;
  sending: boolean;
  progress: UploadProgress | null;
  onFiles: (files: File[]) => void;
  onDrop: (transfer: DataTransfer) => void;
}

export function UploadDropZone({ caseChosen, sending, progress, onFiles, onDrop }: UploadDropZoneProps) {
  const input = useRef<HTMLInputElement>(null);
  const [dragging, setDragging] = useState(false);

  const over = (event: DragEvent) => {
    event.preventDefault();
    if (caseChosen) setDragging(true);
  };
  const drop = (event: DragEvent) => {
    event.preventDefault();
    setDragging(false);
    onDrop(event.dataTransfer);
  };
  const browse = () => {
    if (caseChosen) input.current?.click();
  };
  const key = (event: KeyboardEvent) => {
    if (event.key !== 'Enter' && event.key !== ' ') return;
    event.preventDefault();
    browse();
  };

  return (
    <>
      {/* Not a disabled button: a drop must still arrive without a case, to say that one is needed. */}
      <div
        role="button"
        tabIndex={caseChosen ? 0 : -1}
        aria-disabled={!caseChosen}
        onClick={browse}
        onKeyDown={key}
        onDragOver={over}
        onDragEnter={over}
        onDragLeave={() => setDragging(false)}
        onDrop={drop}
        className={`flex w-full flex-col items-center gap-2 rounded-xl border-2 border-dashed px-6 py-8 text-center transition-colors ${
          !caseChosen
            ? 'cursor-not-allowed border-kes-border-subtle opacity-60'
            : dragging
              ? 'border-kes-accent bg-kes-accent-soft'
              : 'border-kes-border hover:bg-bg-hover'
        }`}
      >
        <ZoneText caseChosen={caseChosen} sending={sending} progress={progress} />
      </div>
      <input
        ref={input}
        id="pipeline-file-input"
        type="file"
        multiple
        accept={ACCEPT}
        disabled={!caseChosen}
        aria-label="Documents to upload"
        className="hidden"
        onChange={(event) => {
          const files = Array.from(event.target.files ?? []);
          // Cleared, so choosing the same files again sends them again.
          event.target.value = '';
          if (files.length > 0) onFiles(files);
        }}
      />
    </>
  );
}

function ZoneText({ caseChosen, sending, progress }: Omit<UploadDropZoneProps, 'onFiles' | 'onDrop'>) {
  if (!caseChosen)
    return (
      <>
        <IconSet.FolderInput aria-hidden="true" className="h-6 w-6 text-kes-faint" />
        <span className="text-body font-medium text-kes-ink">Select a case first</span>
        <span className="text-small text-kes-muted">Choose the case above before adding documents.</span>
      </>
    );
  if (progress)
    return (
      <>
        <PanelSpinner className="h-6 w-6 text-kes-accent" />
        <span role="status" className="text-body font-medium text-kes-ink">
          Staging {progress.done + 1} of {progress.total}…
        </span>
        <span className="max-w-full truncate text-small text-kes-muted">{progress.current}</span>
        <span className="h-1.5 w-full max-w-sm overflow-hidden rounded-full bg-hairline-track">
          <span
            className="block h-full bg-kes-accent"
            style={{ width: `${((progress.done + 1) / progress.total) * 100}%` }}
          />
        </span>
      </>
    );
  return (
    <>
      {sending ? (
        <PanelSpinner className="h-6 w-6 text-kes-accent" />
      ) : (
        <IconSet.UploadCloud aria-hidden="true" className="h-6 w-6 text-kes-accent" />
      )}
      <span className="text-body font-medium text-kes-ink">
        {sending ? 'Uploading…' : 'Drop files here or click to browse'}
      </span>
      <span className="text-small text-kes-muted">
        PDF, TIFF, JPG, PNG, DOC, DOCX · up to 100MB per file · multiple files supported
      </span>
    </>
  );
}
