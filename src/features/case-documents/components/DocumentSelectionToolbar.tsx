import { SIDECAR_MODES, type SidecarMode } from '../../../lib/caseSidecar';
import { buttonClass } from './styles';

export type HandoffMode = Extract<SidecarMode, 'preview' | 'ask' | 'corr'>;

export interface DocumentSelectionToolbarProps {
  /** The selection in list order. */
  selectedIds: readonly number[];
  visibleIds: readonly number[];
  allVisibleSelected: boolean;
  onToggleAllVisible: () => void;
  onClear: () => void;
  onHandoff: (mode: HandoffMode) => void;
  bulkSelectionEnabled?: boolean;
  readOnly: boolean;
}

/** How many documents are selected, and where they can be handed to. */
export function DocumentSelectionToolbar({
  selectedIds,
  visibleIds,
  allVisibleSelected,
  onToggleAllVisible,
  onClear,
  onHandoff,
  bulkSelectionEnabled = true,
  readOnly,
}: DocumentSelectionToolbarProps) {
  const any = selectedIds.length > 0;
  return (
    <div
      role="toolbar"
      aria-label="Document selection"
      className="flex flex-wrap items-center gap-2 text-small"
    >
      {bulkSelectionEnabled && (
        <button
          type="button"
          className={buttonClass}
          disabled={visibleIds.length === 0}
          onClick={onToggleAllVisible}
        >
          {allVisibleSelected ? 'Remove matching' : 'Select matching'}
        </button>
      )}
      <span aria-live="polite" className="text-kes-muted">
        {selectedIds.length} selected
      </span>
      {any && (
        <>
          <button type="button" className={buttonClass} onClick={onClear}>
            Clear
          </button>
          <button type="button" className={buttonClass} onClick={() => onHandoff(SIDECAR_MODES.PREVIEW)}>
            Preview
          </button>
          {!readOnly && (
            <button type="button" className={buttonClass} onClick={() => onHandoff(SIDECAR_MODES.ASK)}>
              Ask Velbrook
            </button>
          )}
          <button
            type="button"
            className={buttonClass}
            onClick={() => onHandoff(SIDECAR_MODES.CORRESPONDENCE)}
          >
            Open correspondence
          </button>
        </>
      )}
    </div>
  );
}
