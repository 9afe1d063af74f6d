// The users table's list with its optimistic changes. A failed change puts back only what
// it changed itself, so another row's change (or a later one of the same field) survives.
import { useCallback } from 'react';
import { showToast } from '../../components/toast';
import { apiErrorStatus } from '../../lib/api';
import { removeUser, updateUser } from './api';
import { type AccessUser, type UserPatch } from './model';
import { messageOf } from '../../lib/api';
import { useSectionRead, useVisit } from '../../lib/sectionRead';
import { adminQueries } from './queries';

type Field = 'role' | 'org_id' | 'is_active';

export function useUsers() {
  const loader = useSectionRead(adminQueries.users(useVisit()));
  const { data: users, setData } = loader;

  const change = useCallback(
    async (user: AccessUser, patch: UserPatch, verb: string) => {
      const [field, value] = Object.entries(patch)[0] as [Field, unknown];
      const before = user[field];
      const mapRow = (update: (row: AccessUser) => AccessUser) =>
        setData((list) => list && list.map((row) => (row.id === user.id ? update(row) : row)));
      mapRow((row) => ({ ...row, [field]: value }));
      try {
        const answer = await updateUser(user.id, patch);
        mapRow((row) => {
          // A later change of the same field already stands; this answer does not undo it.
          const { [field]: answered, ...rest } = (answer ?? {}) as Partial<AccessUser>;
          return {
            ...row,
            ...rest,
            ...(row[field] === value && answered !== undefined ? { [field]: answered } : {}),
          };
        });
      } catch (error) {
        mapRow((row) => (row[field] === value ? { ...row, [field]: before } : row));
        showToast('error', `Could not ${verb} ${user.email}: ${messageOf(error)}`);
      }
    },
    [setData],
  );

  const remove = useCallback(
    async (user: AccessUser) => {
      const at = users?.findIndex((row) => row.id === user.id) ?? -1;
      setData((list) => list && list.filter((row) => row.id !== user.id));
      try {
        await removeUser(user.id);
        showToast('success', `Removed ${user.email}.`);
      } catch (error) {
        setData((list) => {
          if (!list || list.some((row) => row.id === user.id)) return list;
          const next = [...list];
          next.splice(at < 0 ? next.length : Math.min(at, next.length), 0, user);
          return next;
        });
        showToast(
          'error',
          apiErrorStatus(error) === 409
            ? messageOf(error)
            : `Could not remove ${user.email}: ${messageOf(error)}`,
        );
      }
    },
    [users, setData],
  );

  return { ...loader, users, change, remove };
}
