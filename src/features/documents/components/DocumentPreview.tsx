import { lazy, Suspense, useState } from 'react';
import { IconSet } from '../../../components/icons';
import { isPreviewableType, normalizeContentType, type DocumentAccess } from '../access';
import type { EvidenceCitation } from '../evidence';
import type { HighlightStatus } from '../highlightStatus';
import type { EnhancedPdfViewerProps } from './pdf/EnhancedPdfViewer';
import { PdfLoadFailure } from './pdf/PdfLoadFailure';
import { loadedPdfViewer, loadPdfViewer } from './pdfViewerChunk';
import { TextPreview } from './TextPreview';

const LazyPdfViewer = lazy(() => loadPdfViewer().catch(() => ({ default: PdfLoadFailure })));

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
      <PdfPreview
        data={access}
        documentId={documentId}
        citation={citation}
        onHighlightStatusChange={onHighlightStatusChange}
      />
    );
  // Image types a page cannot show inline (a TIFF scan) fall to the text preview.
  if (access.url && type.startsWith('image/') && isPreviewableType(type))
    return (
      <div className="flex min-h-full items-start justify-center bg-bg-muted p-4">
        {/* An outline rather than a shadow, which WebKit without the GPU redraws slowly on scroll. */}
        <img
          src={access.url}
          alt={access.filename || 'Document'}
          className="max-w-full outline outline-ink-slash/40"
        />
      </div>
    );
  return <TextPreview access={access} documentId={documentId} />;
}

/**
 * The renderer, straight away when its chunk has already loaded (as it usually has: it starts
 * loading with the address call): a suspended view would be revealed only after React's
 * fallback delay. Which way is decided once per mount, so the viewer is never made twice.
 */
function PdfPreview(props: EnhancedPdfViewerProps) {
  const [Loaded] = useState(() => loadedPdfViewer()?.default ?? null);
  if (Loaded) return <Loaded {...props} />;
  return (
    <Suspense
      fallback={
        <p role="status" className="flex items-center gap-2 p-6 text-ui text-kes-muted">
          <IconSet.Loader2 aria-hidden="true" className="h-4 w-4 animate-spin" />
          Loading PDF viewer…
        </p>
      }
    >
      <LazyPdfViewer {...props} />
    </Suspense>
  );
}
