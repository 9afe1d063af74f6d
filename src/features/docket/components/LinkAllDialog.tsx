import { ModalDialog } from '../../../components/ModalDialog';
import { countEntries } from '../links';
import { buttonClass, primaryButtonClass } from './tones';

export interface LinkAllDialogProps {
  count: number;
  onCancel: () => void;
  onConfirm: () => void;
}

/** The confirmation of linking every verified match: the background, "x", Cancel or Escape close it. */
export function LinkAllDialog({ count, onCancel, onConfirm }: LinkAllDialogProps) {
  return (
    <ModalDialog
      titleId="link-all-title"
      title={`Link all ${count} docket entries?`}
      onClose={onCancel}
      backdropCloses
      closeText="x"
      width="max-w-md"
    >
      <p className="text-ui text-ink-800">
        Every match has corroborating evidence, but this is a bulk action.
      </p>
      <p className="mt-2 text-meta text-kes-muted">
        {`This links ${countEntries(count)} one at a time and can take a while on a large docket. Entries can only be unlinked individually afterward — there is no bulk undo.`}
      </p>
      <div className="mt-4 flex justify-end gap-2">
        <button type="button" className={buttonClass} onClick={onCancel}>
          Cancel
        </button>
        <button type="button" className={primaryButtonClass} onClick={onConfirm}>
          Link {countEntries(count)}
        </button>
      </div>
    </ModalDialog>
  );
}
