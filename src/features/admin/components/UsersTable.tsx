import { Fragment, useState } from 'react';
import type { AccessUser, Firm } from '../model';
import { useUsers } from '../useUsers';
import { AddUserForm } from './AddUserForm';
import { AdminErrorRow, AdminLoading, AdminSectionHeader, AdminTable } from './AdminParts';
import { SetupLinkRow } from './SetupLinkRow';
import { UserRow } from './UserRow';

export interface UsersTableProps {
  firms: Firm[];
  currentUserId: string | number | null;
  onKeys: (user: AccessUser) => void;
}

const COLUMNS = ['Email', 'Name', 'Role', 'Firm', 'Status', 'Last login', 'API', 'Password', 'Remove'];

export function UsersTable({ firms, currentUserId, onKeys }: UsersTableProps) {
  const { users, error, reload, change, remove, setData } = useUsers();
  const [armed, setArmed] = useState<AccessUser['id'] | null>(null);
  const [setupFor, setSetupFor] = useState<AccessUser['id'] | null>(null);

  const pressRemove = (user: AccessUser) => {
    if (armed !== user.id) {
      setArmed(user.id);
      return;
    }
    setArmed(null);
    void remove(user);
  };

  const passwordGone = (id: AccessUser['id']) =>
    setData((list) => list && list.map((row) => (row.id === id ? { ...row, password_login: false } : row)));

  return (
    <>
      <AdminSectionHeader title="Users" count={users?.length} />
      <AddUserForm firms={firms} onCreated={() => void reload()} />
      {error && <AdminErrorRow message={`Could not load users: ${error}`} onRetry={() => void reload()} />}
      {!users && !error && <AdminLoading label="Loading users…" />}
      {users && (
        <AdminTable columns={COLUMNS} empty={users.length === 0 ? 'No users found.' : null}>
          {users.map((user) => (
            <Fragment key={user.id}>
              <UserRow
                user={user}
                firms={firms}
                isSelf={currentUserId !== null && String(user.id) === String(currentUserId)}
                armed={armed === user.id}
                setupOpen={setupFor === user.id}
                onChange={(patch, verb) => void change(user, patch, verb)}
                onKeys={() => onKeys(user)}
                onToggleSetup={() => setSetupFor((open) => (open === user.id ? null : user.id))}
                onRemove={() => pressRemove(user)}
              />
              {setupFor === user.id && (
                <tr>
                  <td colSpan={COLUMNS.length}>
                    <SetupLinkRow
                      user={user}
                      onClose={() => setSetupFor(null)}
                      onPasswordDisabled={() => passwordGone(user.id)}
                    />
                  </td>
                </tr>
              )}
            </Fragment>
          ))}
        </AdminTable>
      )}
    </>
  );
}
