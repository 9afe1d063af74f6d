import { DocumentViewer } from '../../documents/components';

export interface DocketViewerPanelProps {
  documentId: number;
  onClose: () => void;
}

/** Beside the list from 768 px up, over the window below that. */
export function DocketViewerPanel({ documentId, onClose }: DocketViewerPanelProps) {
  return (
    <section
      aria-label={`Document #${documentId}`}
      className="fixed inset-0 z-40 flex flex-col bg-kes-surface md:static md:z-auto md:min-w-0 md:flex-1 md:border-l md:border-kes-border-subtle"
    >
      <DocumentViewer key={documentId} documentId={documentId} open onClose={onClose} mode="panel" />
    </section>
  );
}
