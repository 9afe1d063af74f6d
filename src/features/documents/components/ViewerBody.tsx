import { useCallback, useRef, useState, type ReactNode } from 'react';
import { IconSet } from '../../../components/icons';
import { normalizeContentType } from '../access';
import { citationPassage, sourceLocatorOf, type EvidenceCitation } from '../evidence';
import { HIGHLIGHT_CHECKING, HIGHLIGHT_UNAVAILABLE, type HighlightStatus } from '../highlightStatus';
import { DocumentPreview } from './DocumentPreview';
import { CitationReceipt } from './receipt/CitationReceipt';
import { useReceiptPlacement } from './receipt/useReceiptPlacement';
import type { AccessRecord } from './useDocumentAccess';

/** A citation the receipt can explain: it quotes a passage or names a character range. */
function hasReceipt(citation: EvidenceCitation | null): boolean {
  if (!citation) return false;
  const locator = sourceLocatorOf(citation);
  const present = (value: unknown) => value !== null && value !== undefined;
  return citationPassage(citation) !== '' || (present(locator?.char_start) && present(locator?.char_end));
}

/** The highlight outcome of the shown document and citation; reset when either changes. */
function useHighlightStatus(documentId: number, citation: EvidenceCitation | null) {
  const [held, setHeld] = useState<{ documentId: number; citation: unknown; status: HighlightStatus } | null>(
    null,
  );
  const report = useCallback(
    (status: HighlightStatus) => setHeld({ documentId, citation, status }),
    [documentId, citation],
  );
  const current = held?.documentId === documentId && held.citation === citation ? held.status : null;
  return [current, report] as const;
}

/** The viewer's body: the loader, the failure with its retry, or the preview beside the receipt. */
export function ViewerBody({
  access,
  documentId,
  citation,
  onRetry,
}: {
  access: AccessRecord | null;
  documentId: number;
  citation: EvidenceCitation | null;
  onRetry: () => void;
}) {
  const [highlight, reportHighlight] = useHighlightStatus(documentId, citation);
  if (!access)
    return (
      <p role="status" className="flex items-center gap-2 p-6 text-ui text-kes-muted">
        <IconSet.Loader2 aria-hidden="true" className="h-4 w-4 animate-spin" />
        Loading document…
      </p>
    );
  if (access.error || !access.data)
    return (
      <div role="alert" className="flex flex-col items-start gap-2 p-6 text-ui">
        <p className="font-medium text-kes-ink">Could not load document.</p>
        <p className="text-kes-muted">{access.error}</p>
        <button
          type="button"
          onClick={onRetry}
          className="rounded-md border border-kes-border px-3 py-1.5 font-medium text-kes-ink hover:bg-bg-hover"
        >
          Retry
        </button>
      </div>
    );
  const isPdf = normalizeContentType(access.data.content_type) === 'application/pdf' && access.data.url;
  return (
    <PreviewWithReceipt
      preview={
        <DocumentPreview
          access={access.data}
          documentId={documentId}
          citation={citation}
          onHighlightStatusChange={reportHighlight}
        />
      }
      receipt={hasReceipt(citation)}
      documentId={documentId}
      citation={citation}
      highlight={isPdf ? (highlight ?? HIGHLIGHT_CHECKING) : HIGHLIGHT_UNAVAILABLE}
    />
  );
}

/** The preview and, for a citation it can explain, the receipt beside or below it. */
function PreviewWithReceipt({
  preview,
  receipt,
  documentId,
  citation,
  highlight,
}: {
  preview: ReactNode;
  receipt: boolean;
  documentId: number;
  citation: EvidenceCitation | null;
  highlight: HighlightStatus;
}) {
  const area = useRef<HTMLDivElement>(null);
  const { beside, stackedMaxHeight } = useReceiptPlacement(area);
  return (
    <div ref={area} className={`flex min-h-0 flex-1 ${beside ? 'flex-row' : 'flex-col'}`}>
      <div className="min-h-0 min-w-0 flex-1 overflow-auto">{preview}</div>
      {receipt && (
        <CitationReceipt
          documentId={documentId}
          citation={citation}
          pdfHighlightStatus={highlight}
          beside={beside}
          stackedMaxHeight={stackedMaxHeight}
        />
      )}
    </div>
  );
}
