import { useMutation, useQuery, useQueryClient } from '@tanstack/react-query';
import { useState } from 'react';
import { IconSet } from '../../../../components/icons';
import { showToast } from '../../../../components/toast';
import { UserAvatar } from '../../../../components/UserAvatar';
import type { AccessUser } from '../../../admin';
import { assignmentRoleLabel } from '../../../cases';
import { Card } from '../../components/Card';
import {
  addCaseAssignment,
  assignableUsersQueryOptions,
  caseAssignmentsQueryOptions,
  counselKeys,
  removeCaseAssignment,
  type NewAssignment,
} from '../api';

export interface CounselCardProps {
  caseId: number;
  meId: string | number | null;
  isAdmin: boolean;
}

const ROLES = [
  { value: 'assigned', label: 'Assigned' },
  { value: 'lead', label: 'Lead' },
  { value: 'case_admin', label: 'Case admin' },
] as const;

const NO_USERS: readonly AccessUser[] = Object.freeze([]);

const messageOf = (error: unknown) => (error instanceof Error ? error.message : '');
const asText = (value: unknown) => (value === null || value === undefined ? '' : String(value));

function RoleChip({ role }: { role: string | null | undefined }) {
  const lead = role === 'lead';
  return (
    <span
      className={`rounded-full px-2 py-0.5 text-micro font-medium ${
        lead ? 'bg-accent-soft text-kes-accent' : 'bg-bg-muted text-kes-muted'
      }`}
    >
      {assignmentRoleLabel(role)}
    </span>
  );
}

/**
 * Who is assigned to the case, the users a manager may add, and the add row; adding and
 * removing someone read the assignments again before the card is free for the next change.
 */
function useCounsel(caseId: number, meId: string | number | null, isAdmin: boolean) {
  const client = useQueryClient();
  const assignments = useQuery(caseAssignmentsQueryOptions(caseId)).data ?? null;
  const canManage =
    isAdmin ||
    (meId !== null &&
      (assignments ?? []).some((a) => asText(a.user_id) === asText(meId) && a.role === 'case_admin'));
  const users = useQuery({ ...assignableUsersQueryOptions(), enabled: canManage }).data ?? NO_USERS;
  const [chosen, setChosen] = useState('');
  const [role, setRole] = useState<string>('assigned');

  const mutationKey = ['counsel-change', caseId] as const;
  const reread = () => client.invalidateQueries({ queryKey: counselKeys.assignments(caseId), exact: true });
  const add = useMutation({
    mutationKey,
    mutationFn: (assignment: NewAssignment) => addCaseAssignment(caseId, assignment),
    onSuccess: () => {
      setChosen('');
      return reread();
    },
    onError: (error) => showToast('error', `Could not assign: ${messageOf(error)}`),
  });
  const remove = useMutation({
    mutationKey,
    mutationFn: (userId: string) => removeCaseAssignment(caseId, userId),
    onSuccess: reread,
    onError: (error) => showToast('error', `Could not remove: ${messageOf(error)}`),
  });
  // A second click before the first one shows finds the change still running.
  const idle = () => client.isMutating({ mutationKey }) === 0;
  return {
    assignments,
    canManage,
    users,
    chosen,
    setChosen,
    role,
    setRole,
    busy: add.isPending || remove.isPending,
    addChosen: () => {
      if (chosen && idle()) add.mutate({ userId: chosen, role });
    },
    removeUser: (userId: string) => {
      if (idle()) remove.mutate(userId);
    },
  };
}

/** Who is assigned to the case; administrators and the case's admins may change it. */
export function CounselCard({ caseId, meId, isAdmin }: CounselCardProps) {
  const counsel = useCounsel(caseId, meId, isAdmin);
  const { assignments, canManage, users, chosen, setChosen, role, setRole, busy } = counsel;

  if (assignments === null) return null;

  const assigned = new Set(assignments.map((a) => asText(a.user_id)));
  const choices = users.filter((u) => !assigned.has(asText(u.id)));

  return (
    <Card title="Counsel">
      {assignments.length === 0 ? (
        <p className="text-small text-kes-muted">No one is assigned to this case yet.</p>
      ) : (
        <ul aria-label="Assigned counsel" className="flex flex-col gap-1.5">
          {assignments.map((a, i) => {
            const name = a.full_name || a.email || asText(a.user_id);
            return (
              <li key={`${asText(a.user_id)}-${i}`} className="flex items-center gap-2 text-small">
                <UserAvatar size="sm" name={a.full_name} email={a.email} color={a.color} />
                <span className="min-w-0 flex-1 truncate text-kes-ink">{name}</span>
                <RoleChip role={a.role} />
                {canManage && (
                  <button
                    type="button"
                    aria-label={`Remove ${a.full_name || a.email || ''}`.trim()}
                    title="Remove from case"
                    disabled={busy}
                    onClick={() => counsel.removeUser(asText(a.user_id))}
                    className="rounded p-1 text-kes-muted hover:bg-bg-hover disabled:opacity-50"
                  >
                    <IconSet.X aria-hidden="true" className="h-3.5 w-3.5" />
                  </button>
                )}
              </li>
            );
          })}
        </ul>
      )}
      {canManage && (
        <div className="mt-3 flex flex-wrap items-center gap-1.5">
          <select
            aria-label="Assign someone"
            value={chosen}
            onChange={(event) => setChosen(event.target.value)}
            className="min-w-0 flex-1 rounded border border-hairline-input bg-kes-surface px-1.5 py-1 text-small text-kes-ink"
          >
            <option value="">Assign someone…</option>
            {choices.map((u) => (
              <option key={asText(u.id)} value={asText(u.id)}>
                {u.full_name || u.email}
              </option>
            ))}
          </select>
          <select
            aria-label="Counsel role"
            value={role}
            onChange={(event) => setRole(event.target.value)}
            className="rounded border border-hairline-input bg-kes-surface px-1.5 py-1 text-small text-kes-ink"
          >
            {ROLES.map((r) => (
              <option key={r.value} value={r.value}>
                {r.label}
              </option>
            ))}
          </select>
          <button
            type="button"
            onClick={counsel.addChosen}
            disabled={!chosen || busy}
            className="rounded-md bg-ink-900 px-3 py-1 text-small font-medium text-ink-fill-foreground disabled:opacity-50"
          >
            Add
          </button>
        </div>
      )}
    </Card>
  );
}
