import { ClassificationSummary, DocumentViewer } from '../../documents/components';
import { displayTypeKey, type CaseDocument, type EvidenceCitation } from '../../documents';
import { PressedButtons } from './PressedButtons';

export interface DocumentViewerColumnProps {
  documentId: number;
  /** The open document's record, when it is in the tab's list. */
  doc: CaseDocument | null;
  evidenceCitation: EvidenceCitation | null;
  readingMode: boolean;
  onReadingModeChange: (reading: boolean) => void;
  onClose: () => void;
  onCorrected: () => void;
}

const MODES = [
  ['split', 'Split'],
  ['reading', 'Reading'],
] as const;

export function ViewerModeSwitch({
  readingMode,
  onChange,
}: {
  readingMode: boolean;
  onChange: (reading: boolean) => void;
}) {
  return (
    <PressedButtons
      label="Viewer layout"
      options={MODES}
      current={readingMode ? 'reading' : 'split'}
      onChange={(mode) => onChange(mode === 'reading')}
    />
  );
}

/** The open document beside the list from 768 px up, over the window below that. */
export function DocumentViewerColumn({
  documentId,
  doc,
  evidenceCitation,
  readingMode,
  onReadingModeChange,
  onClose,
  onCorrected,
}: DocumentViewerColumnProps) {
  return (
    <section
      aria-label="Document viewer"
      className="fixed inset-0 z-40 flex flex-col bg-kes-surface md:static md:z-auto md:min-w-0 md:flex-1 md:border-l md:border-kes-border-subtle"
    >
      <div className="flex justify-end border-b border-kes-border-subtle px-3 py-1.5">
        <ViewerModeSwitch readingMode={readingMode} onChange={onReadingModeChange} />
      </div>
      <div className="min-h-0 flex-1">
        <DocumentViewer
          documentId={documentId}
          evidenceCitation={evidenceCitation}
          open
          onClose={onClose}
          mode="panel"
          footerSlot={
            doc ? (
              <ClassificationSummary
                documentId={documentId}
                currentType={displayTypeKey(doc)}
                confidence={doc.classification_confidence}
                method={doc.classification_method}
                alternatives={doc.classification_alternatives}
                onCorrected={onCorrected}
              />
            ) : undefined
          }
        />
      </div>
    </section>
  );
}
