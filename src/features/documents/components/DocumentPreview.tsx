import { lazy, Suspense } from 'react';
import { IconSet } from '../../../components/icons';
import { isPreviewableType, normalizeContentType, type DocumentAccess } from '../access';
import type { EvidenceCitation } from '../evidence';
import type { HighlightStatus } from '../highlightStatus';
import { PdfLoadFailure } from './pdf/PdfLoadFailure';
import { TextPreview } from './TextPreview';

// The PDF renderer and its library load only when a PDF is shown.
const EnhancedPdfViewer = lazy(() =>
  import('./pdf/EnhancedPdfViewer').catch(() => ({ default: PdfLoadFailure })),
);

export interface DocumentPreviewProps {
  access: DocumentAccess;
  documentId: number;
  citation: EvidenceCitation | null;
  onHighlightStatusChange: (status: HighlightStatus) => void;
}

/** The preview for the document's type: PDF, image, else its extracted text. */
export function DocumentPreview({
  access,
  documentId,
  citation,
  onHighlightStatusChange,
}: DocumentPreviewProps) {
  const type = normalizeContentType(access.content_type);
  if (access.url && type === 'application/pdf')
    return (
      <Suspense
        fallback={
          <p role="status" className="flex items-center gap-2 p-6 text-[13px] text-kes-muted">
            <IconSet.Loader2 aria-hidden="true" className="h-4 w-4 animate-spin" />
            Loading PDF viewer…
          </p>
        }
      >
        <EnhancedPdfViewer
          data={access}
          documentId={documentId}
          citation={citation}
          onHighlightStatusChange={onHighlightStatusChange}
        />
      </Suspense>
    );
  // Image types a page cannot show inline (a TIFF scan) fall to the text preview.
  if (access.url && type.startsWith('image/') && isPreviewableType(type))
    return (
      <div className="flex min-h-full items-start justify-center bg-bg-muted p-4">
        <img src={access.url} alt={access.filename || 'Document'} className="max-w-full shadow-sm" />
      </div>
    );
  return <TextPreview access={access} documentId={documentId} />;
}
