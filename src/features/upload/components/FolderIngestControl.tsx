import { IconSet } from '../../../components/icons';
import { PanelSpinner, panelButtonClass } from '../../pipeline/components';

const INGEST_FOLDER = 'Ingest an entire folder from this computer';

export interface FolderIngestControlProps {
  busy: boolean;
  onIngest: () => void;
}

/** Desktop shell only: every document of a folder on this computer as one batch. */
export function FolderIngestControl({ busy, onIngest }: FolderIngestControlProps) {
  return (
    <div className="mt-3 border-t border-hairline-row pt-3 @max-lg:mt-0 @max-lg:shrink-0 @max-lg:border-t-0 @max-lg:pt-0">
      {/* In a narrow column its icon alone, named and shown on pointing by its words. */}
      <button
        type="button"
        className={panelButtonClass}
        disabled={busy}
        onClick={onIngest}
        title={busy ? undefined : INGEST_FOLDER}
      >
        {busy ? <PanelSpinner /> : <IconSet.FolderOpen aria-hidden="true" className="h-3.5 w-3.5" />}
        <span className="@max-lg:sr-only">{busy ? 'Reading folder…' : INGEST_FOLDER}</span>
      </button>
    </div>
  );
}
