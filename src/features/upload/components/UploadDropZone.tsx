import { useId, useRef, useState, type DragEvent } from 'react';
import { IconSet } from '../../../components/icons';
import { collectDroppedFiles } from '../../../lib/droppedFiles';
import { ACCEPTED_UPLOAD_EXTENSIONS, MAX_UPLOAD_MB } from '../model';

export interface UploadDropZoneProps {
  onFiles: (files: File[]) => void;
  /** Below the zone: the desktop folder control. */
  children?: React.ReactNode;
}

/** Drops of files and folders anywhere on the zone, or the file picker. */
export function UploadDropZone({ onFiles, children }: UploadDropZoneProps) {
  const [dragging, setDragging] = useState(false);
  const input = useRef<HTMLInputElement>(null);
  const hint = useId();

  const over = (event: DragEvent) => {
    event.preventDefault();
    if (event.dataTransfer) event.dataTransfer.dropEffect = 'copy';
    setDragging(true);
  };
  const drop = (event: DragEvent) => {
    event.preventDefault();
    setDragging(false);
    // The drop's entries are taken before the first wait, while the drop still holds them.
    void collectDroppedFiles(event.dataTransfer).then(onFiles);
  };

  return (
    <div
      onDragEnter={over}
      onDragOver={over}
      onDragLeave={(event) => {
        if (!event.currentTarget.contains(event.relatedTarget as Node | null)) setDragging(false);
      }}
      onDrop={drop}
      data-dragging={dragging || undefined}
      // Beside the document viewer (a narrow column) the zone is one line: "Add source" and the
      // desktop's folder button, their hints kept for assistive technology.
      className={`rounded-lg border border-dashed px-4 py-4 @max-lg:flex @max-lg:items-center @max-lg:gap-3 @max-lg:px-3 @max-lg:py-1.5 ${
        dragging ? 'border-accent bg-accent-faint' : 'border-kes-border bg-kes-surface'
      }`}
    >
      {/* The button is named "Add source" alone; its hint describes it, and its press area covers the row. */}
      <div className="relative flex w-full items-center gap-3 rounded-md @max-lg:min-w-0 @max-lg:flex-1 @max-lg:gap-2 has-[:focus-visible]:outline-2 has-[:focus-visible]:outline-accent">
        <IconSet.UploadCloud
          aria-hidden="true"
          className="h-6 w-6 shrink-0 text-kes-muted @max-lg:h-4 @max-lg:w-4"
        />
        <span className="min-w-0">
          <button
            type="button"
            aria-describedby={hint}
            onClick={() => input.current?.click()}
            className="block text-left text-ui font-semibold text-kes-ink outline-none after:absolute after:inset-0"
          >
            Add source
          </button>
          <span id={hint} className="block text-meta text-kes-muted @max-lg:sr-only">
            {dragging ? 'Drop files to upload' : 'Drop files here or click to browse'}
            <span className="block text-mono-xs">{`PDF, PNG, JPEG, TIFF, DOC, DOCX · Max ${MAX_UPLOAD_MB} MB each`}</span>
          </span>
        </span>
      </div>
      <input
        ref={input}
        type="file"
        multiple
        hidden
        data-testid="upload-file-input"
        accept={ACCEPTED_UPLOAD_EXTENSIONS.join(',')}
        onChange={(event) => {
          const files = Array.from(event.target.files ?? []);
          event.target.value = '';
          onFiles(files);
        }}
      />
      {children}
    </div>
  );
}
