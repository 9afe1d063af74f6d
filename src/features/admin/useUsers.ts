// The users table's list with its optimistic changes. A failed change puts back only what
// it changed itself, so another row's change (or a later one of the same field) survives.
import { useMutation } from '@tanstack/react-query';
import { useCallback } from 'react';
import { showToast } from '../../components/toast';
import { apiErrorStatus, messageOf } from '../../lib/api';
import { useSectionRead, useVisit } from '../../lib/sectionRead';
import { adminQueries, removeUser, updateUser } from './api';
import { type AccessUser, type UserPatch } from './model';

type Field = 'role' | 'org_id' | 'is_active';

interface Change {
  user: AccessUser;
  patch: UserPatch;
  verb: string;
}

const fieldOf = (patch: UserPatch) => Object.entries(patch)[0] as [Field, unknown];

export function useUsers() {
  const loader = useSectionRead(adminQueries.users(useVisit()));
  const { data: users, setData } = loader;

  const mapRow = useCallback(
    (user: AccessUser, update: (row: AccessUser) => AccessUser) =>
      setData((list) => list && list.map((row) => (row.id === user.id ? update(row) : row))),
    [setData],
  );

  const update = useMutation({
    mutationFn: ({ user, patch }: Change) => updateUser(user.id, patch),
    onMutate: ({ user, patch }) => {
      const [field, value] = fieldOf(patch);
      mapRow(user, (row) => ({ ...row, [field]: value }));
    },
    onSuccess: (answer, { user, patch }) => {
      const [field, value] = fieldOf(patch);
      mapRow(user, (row) => {
        // A later change of the same field already stands; this answer does not undo it.
        const { [field]: answered, ...rest } = (answer ?? {}) as Partial<AccessUser>;
        return {
          ...row,
          ...rest,
          ...(row[field] === value && answered !== undefined ? { [field]: answered } : {}),
        };
      });
    },
    onError: (error, { user, patch, verb }) => {
      const [field, value] = fieldOf(patch);
      const before = user[field];
      mapRow(user, (row) => (row[field] === value ? { ...row, [field]: before } : row));
      showToast('error', `Could not ${verb} ${user.email}: ${messageOf(error)}`);
    },
  });

  const removal = useMutation({
    mutationFn: ({ user }: { user: AccessUser; at: number }) => removeUser(user.id),
    onMutate: ({ user }) => setData((list) => list && list.filter((row) => row.id !== user.id)),
    onSuccess: (_answer, { user }) => showToast('success', `Removed ${user.email}.`),
    onError: (error, { user, at }) => {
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
    },
  });

  const { mutateAsync: changeAsync } = update;
  const { mutateAsync: removeAsync } = removal;
  /** Settles once the change is answered; a failure is shown, not raised. */
  const change = useCallback(
    (user: AccessUser, patch: UserPatch, verb: string) =>
      changeAsync({ user, patch, verb }).then(
        () => undefined,
        () => undefined,
      ),
    [changeAsync],
  );
  const remove = useCallback(
    (user: AccessUser) =>
      removeAsync({ user, at: users?.findIndex((row) => row.id === user.id) ?? -1 }).then(
        () => undefined,
        () => undefined,
      ),
    [removeAsync, users],
  );

  return { ...loader, users, change, remove };
}
