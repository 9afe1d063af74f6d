import { useState } from 'react';
import { showToast } from '../../../components/toast';
import { disablePasswordLogin, sendAccountLink } from '../api';
import { type AccessUser } from '../model';
import { messageOf } from '../../../lib/api';
import { handoffOf, type Handoff } from '../model';
import { AccountHandoffDialog } from './AccountHandoffDialog';
import { Spinner, buttonClass, dangerButtonClass, primaryButtonClass } from './AdminParts';

export interface SetupLinkRowProps {
  user: AccessUser;
  onClose: () => void;
  /** The row then offers invites, and no second disable. */
  onPasswordDisabled: () => void;
}

export function SetupLinkRow({ user, onClose, onPasswordDisabled }: SetupLinkRowProps) {
  const [busy, setBusy] = useState<'email' | 'link' | 'password' | null>(null);
  const [handoff, setHandoff] = useState<Handoff | null>(null);

  const issue = async (email: boolean) => {
    if (busy) return;
    setBusy(email ? 'email' : 'link');
    try {
      const answer = await sendAccountLink(user.id, {
        send_email: email,
        purpose: user.password_login ? 'password_reset' : 'invite',
      });
      const next = handoffOf(user.email, answer);
      setHandoff(next);
      showToast(
        'success',
        next.delivered
          ? `Sent ${user.email} a secure account link.`
          : `Secure account link ready to copy for ${user.email}.`,
      );
    } catch (error) {
      showToast('error', `Could not issue an account link for ${user.email}: ${messageOf(error)}`);
    } finally {
      setBusy(null);
    }
  };

  const disablePassword = async () => {
    if (busy) return;
    setBusy('password');
    try {
      await disablePasswordLogin(user.id);
      showToast('success', `Password login disabled for ${user.email}; Google login remains available.`);
      onPasswordDisabled();
      onClose();
    } catch (error) {
      showToast('error', `Could not disable password login: ${messageOf(error)}`);
    } finally {
      setBusy(null);
    }
  };

  return (
    <div className="flex flex-wrap items-center gap-2 bg-bg-muted px-3 py-2">
      <button type="button" className={primaryButtonClass} disabled={!!busy} onClick={() => void issue(true)}>
        {busy === 'email' && <Spinner />}
        Send secure setup/reset email
      </button>
      <button type="button" className={buttonClass} disabled={!!busy} onClick={() => void issue(false)}>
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
        onClick={() => void disablePassword()}
      >
        Disable password login
      </button>
      {handoff && <AccountHandoffDialog handoff={handoff} onClose={onClose} />}
    </div>
  );
}
