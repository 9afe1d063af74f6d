import { NotInThisBuild } from '../../../components/NotInThisBuild';
import { IconSet } from '../../../components/icons';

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
      <header className="flex items-center justify-between gap-2 border-b border-kes-border-subtle px-4 py-2">
        <h3 className="text-[13px] font-semibold text-kes-ink">Document #{documentId}</h3>
        <button
          type="button"
          aria-label="Close document"
          onClick={onClose}
          className="rounded p-1 text-kes-muted hover:bg-bg-hover hover:text-kes-ink"
        >
          <IconSet.X aria-hidden="true" className="h-4 w-4" />
        </button>
      </header>
      <div className="p-4">
        <NotInThisBuild>The document viewer is not available in this build.</NotInThisBuild>
      </div>
    </section>
  );
}
