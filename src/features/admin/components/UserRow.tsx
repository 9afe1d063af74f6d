import type { AccessUser, Firm, UserPatch } from '../model';
import { ROLE_OPTIONS, formatLastLogin, isSystemAccount } from '../model';
import {
  FirmOptions,
  RoleOptions,
  buttonClass,
  cellClass,
  dangerButtonClass,
  inputClass,
} from './AdminParts';

export interface UserRowProps {
  user: AccessUser;
  firms: Firm[];
  isSelf: boolean;
  armed: boolean;
  setupOpen: boolean;
  onChange: (patch: UserPatch, verb: string) => void;
  onKeys: () => void;
  onToggleSetup: () => void;
  onRemove: () => void;
}

function removeTitle(isSelf: boolean, system: boolean, armed: boolean): string {
  if (isSelf) return 'You cannot remove your own account';
  if (system) return 'The system account cannot be removed';
  return armed ? 'Click again to confirm' : 'Remove this user';
}

export function UserRow({
  user,
  firms,
  isSelf,
  armed,
  setupOpen,
  onChange,
  onKeys,
  onToggleSetup,
  onRemove,
}: UserRowProps) {
  const system = isSystemAccount(user.email);
  const { email } = user;
  return (
    <tr>
      <td className={`${cellClass} font-mono text-small`}>{email}</td>
      <td className={cellClass}>{user.full_name || '—'}</td>
      <td className={cellClass}>
        <select
          aria-label={`Role for ${email}`}
          value={user.role}
          disabled={isSelf}
          title={isSelf ? 'You cannot change your own role' : undefined}
          onChange={(e) => onChange({ role: e.target.value }, 'change role for')}
          className={inputClass}
        >
          {!ROLE_OPTIONS.includes(user.role as never) && <option value={user.role}>{user.role}</option>}
          <RoleOptions />
        </select>
      </td>
      <td className={cellClass}>
        <select
          aria-label={`Firm for ${email}`}
          value={user.org_id === null || user.org_id === undefined ? '' : String(user.org_id)}
          onChange={(e) =>
            onChange({ org_id: e.target.value === '' ? null : Number(e.target.value) }, 'change firm for')
          }
          className={inputClass}
        >
          <FirmOptions firms={firms} />
        </select>
      </td>
      <td className={cellClass}>
        <button
          type="button"
          // Named for what pressing it does; the column header carries the status word.
          aria-label={`${user.is_active ? 'Deactivate' : 'Activate'} ${email}`}
          title={
            isSelf
              ? 'You cannot deactivate your own account'
              : user.is_active
                ? 'Click to deactivate'
                : 'Click to activate'
          }
          disabled={isSelf}
          onClick={() => onChange({ is_active: !user.is_active }, user.is_active ? 'deactivate' : 'activate')}
          className={`rounded px-1.5 py-0.5 text-small font-medium disabled:cursor-not-allowed ${user.is_active ? 'text-granted' : 'text-ink-500'}`}
        >
          {user.is_active ? 'Active' : 'Inactive'}
        </button>
      </td>
      <td className={`${cellClass} whitespace-nowrap text-ink-700`}>{formatLastLogin(user.last_login_at)}</td>
      <td className={cellClass}>
        <button
          type="button"
          aria-label={`API keys for ${email}`}
          title="Manage API keys bound to this user's account"
          onClick={onKeys}
          className={buttonClass}
        >
          Keys
        </button>
      </td>
      <td className={cellClass}>
        <button
          type="button"
          aria-label={`Account setup for ${email}`}
          aria-expanded={setupOpen}
          title={
            system
              ? 'The system account cannot receive setup links'
              : 'Send a setup/reset link or disable password login'
          }
          disabled={system}
          onClick={onToggleSetup}
          className={`${buttonClass} whitespace-nowrap`}
        >
          {setupOpen ? 'Close' : 'Setup / reset'}
        </button>
      </td>
      <td className={cellClass}>
        <button
          type="button"
          aria-label={armed ? `Confirm removing ${email}` : `Remove ${email}`}
          title={removeTitle(isSelf, system, armed)}
          disabled={isSelf || system}
          onClick={onRemove}
          className={armed ? dangerButtonClass : buttonClass}
        >
          {armed ? 'Confirm' : 'Remove'}
        </button>
      </td>
    </tr>
  );
}
