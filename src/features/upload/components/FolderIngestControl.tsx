import { IconSet } from '../../../components/icons';
import { PanelSpinner, panelButtonClass } from '../../pipeline/components';

export interface FolderIngestControlProps {
  busy: boolean;
  onIngest: () => void;
}

/** Desktop shell only: every document of a folder on this computer as one batch. */
export function FolderIngestControl({ busy, onIngest }: FolderIngestControlProps) {
  return (
    <div className="mt-3 border-t border-hairline-row pt-3">
      <button type="button" className={panelButtonClass} disabled={busy} onClick={onIngest}>
        {busy ? <PanelSpinner /> : <IconSet.FolderOpen aria-hidden="true" className="h-3.5 w-3.5" />}
        {busy ? 'Reading folder…' : 'Ingest an entire folder from this computer'}
      </button>
    </div>
  );
}
