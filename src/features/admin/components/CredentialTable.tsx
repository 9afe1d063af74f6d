import { useId, useState } from 'react';
import { showToast } from '../../../components/toast';
import { messageOf } from '../../../lib/api';
import { useExclusiveMutation } from '../../../lib/exclusiveMutation';
import { deleteCredential, revokeCredential } from '../api';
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
  const [armed, setArmed] = useState<KeyId | null>(null);
  // One revoke and one delete of this table at a time; presses meanwhile are ignored.
  const table = useId();
  const revocation = useExclusiveMutation({
    mutationKey: ['admin', 'revoke-key', table],
    mutationFn: (key: McpCredential) => revokeCredential(key.id),
    onSuccess: (answer, key) => {
      onRevoked(key.id, { is_active: false, ...answer });
      showToast('success', `Key "${key.name}" revoked`);
    },
    onError: (error) => showToast('error', `Could not revoke key: ${messageOf(error)}`),
  });
  const deletion = useExclusiveMutation({
    mutationKey: ['admin', 'delete-key', table],
    mutationFn: (key: McpCredential) => deleteCredential(key.id),
    onSuccess: (_answer, key) => {
      onDeleted(key.id);
      showToast('success', `Key "${key.name}" deleted`);
    },
    onError: (error) => showToast('error', `Could not delete key: ${messageOf(error)}`),
    onSettled: () => setArmed(null),
  });
  const revoking = revocation.isPending ? (revocation.variables?.id ?? null) : null;
  const deleting = deletion.isPending ? (deletion.variables?.id ?? null) : null;

  const pressDelete = (key: McpCredential) => {
    if (armed !== key.id) setArmed(key.id);
    else deletion.start(key);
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
                onClick={() => revocation.start(key)}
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
                onClick={() => pressDelete(key)}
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
