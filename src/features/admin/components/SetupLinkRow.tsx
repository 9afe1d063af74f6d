import { useState } from 'react';
import { showToast } from '../../../components/toast';
import { messageOf } from '../../../lib/api';
import { useExclusiveMutation } from '../../../lib/exclusiveMutation';
import { disablePasswordLogin, sendAccountLink } from '../api';
import { handoffOf, type AccessUser, type Handoff } from '../model';
import { AccountHandoffDialog } from './AccountHandoffDialog';
import { Spinner, buttonClass, dangerButtonClass, primaryButtonClass } from './AdminParts';

export interface SetupLinkRowProps {
  user: AccessUser;
  onClose: () => void;
  /** The row then offers invites, and no second disable. */
  onPasswordDisabled: () => void;
}

export function SetupLinkRow({ user, onClose, onPasswordDisabled }: SetupLinkRowProps) {
  const [handoff, setHandoff] = useState<Handoff | null>(null);
  // The row's requests run one at a time.
  const mutationKey = ['admin', 'account-setup', String(user.id)];
  const link = useExclusiveMutation({
    mutationKey,
    mutationFn: (email: boolean) =>
      sendAccountLink(user.id, {
        send_email: email,
        purpose: user.password_login ? 'password_reset' : 'invite',
      }),
    onSuccess: (answer) => {
      const next = handoffOf(user.email, answer);
      setHandoff(next);
      showToast(
        'success',
        next.delivered
          ? `Sent ${user.email} a secure account link.`
          : `Secure account link ready to copy for ${user.email}.`,
      );
    },
    onError: (error) =>
      showToast('error', `Could not issue an account link for ${user.email}: ${messageOf(error)}`),
  });
  const passwordOff = useExclusiveMutation({
    mutationKey,
    mutationFn: () => disablePasswordLogin(user.id),
    onSuccess: () => {
      showToast('success', `Password login disabled for ${user.email}; Google login remains available.`);
      onPasswordDisabled();
      onClose();
    },
    onError: (error) => showToast('error', `Could not disable password login: ${messageOf(error)}`),
  });
  let busy: 'email' | 'link' | 'password' | null = null;
  if (link.isPending) busy = link.variables ? 'email' : 'link';
  else if (passwordOff.isPending) busy = 'password';

  return (
    <div className="flex flex-wrap items-center gap-2 bg-bg-muted px-3 py-2">
      <button type="button" className={primaryButtonClass} disabled={!!busy} onClick={() => link.start(true)}>
        {busy === 'email' && <Spinner />}
        Send secure setup/reset email
      </button>
      <button type="button" className={buttonClass} disabled={!!busy} onClick={() => link.start(false)}>
        Create copyable link
      </button>
      <button type="button" className={buttonClass} disabled={!!busy} onClick={onClose}>
        Cancel
      </button>
      <button
        type="button"
        className={`${dangerButtonClass} ml-auto`}
        title="Remove this user's password — they'll sign in with Google only"
        disabled={!!busy || !user.password_login}
        onClick={() => passwordOff.start()}
      >
        Disable password login
      </button>
      {handoff && <AccountHandoffDialog handoff={handoff} onClose={onClose} />}
    </div>
  );
}
