import { useEffect } from 'react';
import type { DocumentAccess } from '../../access';
import type { HighlightStatus } from '../../highlightStatus';

export const PDF_LOAD_FAILED = 'Enhanced PDF viewer could not load this document.';
export const PDF_VIEWER_UNAVAILABLE: HighlightStatus = Object.freeze({
  status: 'failed',
  label: 'viewer unavailable',
});

export interface PdfLoadFailureProps {
  data: DocumentAccess;
  onHighlightStatusChange: (status: HighlightStatus) => void;
  message?: string;
}

/** What stands in for a PDF that could not be opened, or when the renderer itself did not load. */
export function PdfLoadFailure({
  data,
  onHighlightStatusChange,
  message = PDF_LOAD_FAILED,
}: PdfLoadFailureProps) {
  useEffect(() => onHighlightStatusChange(PDF_VIEWER_UNAVAILABLE), [onHighlightStatusChange]);
  return (
    <div className="flex h-full flex-col">
      <div className="flex flex-wrap items-center gap-3 border-b border-kes-border-subtle px-3 py-2 text-small">
        <span role="alert" className="text-denied">
          {message}
        </span>
        {data.url && (
          <a
            href={data.url}
            download={data.filename || 'document.pdf'}
            target="_blank"
            rel="noopener noreferrer"
            className="font-medium text-kes-accent underline"
          >
            Download
          </a>
        )}
      </div>
      <p className="p-6 text-ui text-kes-muted">
        This PDF could not be rendered safely. Download it to inspect it outside the application.
      </p>
    </div>
  );
}
