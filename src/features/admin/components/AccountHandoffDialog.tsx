import { ModalDialog } from '../../../components/ModalDialog';
import { showToast } from '../../../components/toast';
import { copyText } from '../clipboard';
import type { Handoff } from '../model';
import { buttonClass, primaryButtonClass } from './AdminParts';

export interface AccountHandoffDialogProps {
  handoff: Handoff;
  onClose: () => void;
}

async function copy(text: string, what: string) {
  if (await copyText(text)) showToast('success', `${what} copied to clipboard!`);
  else showToast('error', `Could not copy ${what}`);
}

/** The single-use link lives here only, in the hand-off the opener holds, until "Done". */
export function AccountHandoffDialog({ handoff, onClose }: AccountHandoffDialogProps) {
  const { email, delivered, link, text } = handoff;
  const sentLine = link
    ? delivered
      ? ' The setup email was sent; you can also copy the handoff below.'
      : ' Email was not confirmed as sent, so copy the handoff below.'
    : delivered
      ? ' The setup email was sent.'
      : ' Email was not confirmed as sent.';

  return (
    <ModalDialog titleId="account-handoff-title" title="Account Handoff Ready" onClose={onClose}>
      <p className="mb-3 text-ui text-ink-700">
        Account for {email} is ready.{sentLine}
      </p>
      {!link && (
        <p role="note" className="mb-3 rounded-md bg-bg-muted px-3 py-2 text-ui text-ink-800">
          No setup link came back, so there is no link to copy here. Create a copyable link to hand one over.
        </p>
      )}
      {text !== null && (
        <textarea
          readOnly
          rows={7}
          value={text}
          aria-label="Account handoff text"
          className="mb-3 w-full resize-none rounded-md border border-hairline-input bg-bg-muted p-2 font-mono text-small text-ink-900"
        />
      )}
      <div className="flex flex-wrap justify-end gap-2">
        {text !== null && (
          <button type="button" className={buttonClass} onClick={() => void copy(text, 'Welcome email')}>
            Copy Account Email
          </button>
        )}
        {link && (
          <button type="button" className={buttonClass} onClick={() => void copy(link, 'Login link')}>
            Copy Link
          </button>
        )}
        <button type="button" className={primaryButtonClass} onClick={onClose}>
          Done
        </button>
      </div>
    </ModalDialog>
  );
}
