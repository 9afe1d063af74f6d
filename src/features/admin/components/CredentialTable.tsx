import { useRef, useState } from 'react';
import { showToast } from '../../../components/toast';
import { deleteCredential, revokeCredential } from '../api';
import { messageOf } from '../../../lib/api';
import { lastUsedText, type McpCredential } from '../model';
import { AdminTable, StatusText, buttonClass, cellClass, dangerButtonClass } from './AdminParts';

export interface CredentialTableProps {
  keys: McpCredential[];
  emptyText: string;
  onRevoked: (id: McpCredential['id'], fields: Partial<McpCredential>) => void;
  onDeleted: (id: McpCredential['id']) => void;
}

type KeyId = McpCredential['id'];
const COLUMNS = ['Label', 'Key', 'Scopes', 'Last used', 'Status', 'Actions'];

export function CredentialTable({ keys, emptyText, onRevoked, onDeleted }: CredentialTableProps) {
  const [revoking, setRevoking] = useState<KeyId | null>(null);
  const [deleting, setDeleting] = useState<KeyId | null>(null);
  const [armed, setArmed] = useState<KeyId | null>(null);
  // One revoke and one delete at a time; presses meanwhile are ignored.
  const running = useRef({ revoke: false, remove: false });

  const revoke = async (key: McpCredential) => {
    if (running.current.revoke) return;
    running.current.revoke = true;
    setRevoking(key.id);
    try {
      const answer = await revokeCredential(key.id);
      onRevoked(key.id, { is_active: false, ...answer });
      showToast('success', `Key "${key.name}" revoked`);
    } catch (error) {
      showToast('error', `Could not revoke key: ${messageOf(error)}`);
    } finally {
      running.current.revoke = false;
      setRevoking(null);
    }
  };

  const pressDelete = async (key: McpCredential) => {
    if (armed !== key.id) {
      setArmed(key.id);
      return;
    }
    if (running.current.remove) return;
    running.current.remove = true;
    setDeleting(key.id);
    try {
      await deleteCredential(key.id);
      onDeleted(key.id);
      showToast('success', `Key "${key.name}" deleted`);
    } catch (error) {
      showToast('error', `Could not delete key: ${messageOf(error)}`);
    } finally {
      running.current.remove = false;
      setDeleting(null);
      setArmed(null);
    }
  };

  return (
    <AdminTable columns={COLUMNS} empty={keys.length === 0 ? emptyText : null}>
      {keys.map((key) => (
        <tr key={key.id}>
          <td className={cellClass}>{key.name}</td>
          <td className={`${cellClass} font-mono text-small`}>{key.token_prefix}</td>
          <td className={`${cellClass} text-small`}>{(key.scopes ?? []).join(', ')}</td>
          <td className={`${cellClass} whitespace-nowrap text-ink-700`}>{lastUsedText(key.last_used_at)}</td>
          <td className={cellClass}>
            <StatusText active={key.is_active} on="Active" off="Revoked" />
          </td>
          <td className={cellClass}>
            {key.is_active ? (
              <button
                type="button"
                aria-label={`Revoke key ${key.name}`}
                title="Revoke this key — it stops working at the gateway immediately"
                disabled={revoking === key.id}
                onClick={() => void revoke(key)}
                className={buttonClass}
              >
                {revoking === key.id ? 'Revoking…' : 'Revoke'}
              </button>
            ) : (
              <button
                type="button"
                aria-label={`Delete key ${key.name}`}
                title="Permanently delete this revoked key — usage history is kept"
                disabled={deleting === key.id}
                onClick={() => void pressDelete(key)}
                className={armed === key.id ? dangerButtonClass : buttonClass}
              >
                {deleting === key.id ? 'Deleting…' : armed === key.id ? 'Confirm delete' : 'Delete'}
              </button>
            )}
          </td>
        </tr>
      ))}
    </AdminTable>
  );
}
