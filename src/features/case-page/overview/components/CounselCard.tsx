import { useCallback, useEffect, useRef, useState } from 'react';
import { IconSet } from '../../../../components/icons';
import { showToast } from '../../../../components/toast';
import { UserAvatar } from '../../../../components/UserAvatar';
import { listUsers, type AccessUser } from '../../../admin';
import { assignmentRoleLabel, type CaseAssignment } from '../../../cases';
import { Card } from '../../components/Card';
import { addCaseAssignment, listCaseAssignments, removeCaseAssignment } from '../api';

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

/** The assignments of one case, kept with the case they were asked for. */
function useAssignments(caseId: number) {
  const [held, setHeld] = useState<{ caseId: number; list: CaseAssignment[] } | null>(null);
  const seq = useRef(0);
  const reload = useCallback(async () => {
    const mine = ++seq.current;
    let list: CaseAssignment[] = [];
    try {
      const answer = await listCaseAssignments(caseId);
      if (Array.isArray(answer)) list = answer.filter((a) => a !== null && typeof a === 'object');
    } catch {
      // No list is an empty list; the card says nothing more.
    }
    if (mine === seq.current) setHeld({ caseId, list });
  }, [caseId]);
  useEffect(() => {
    void reload();
  }, [reload]);
  return { assignments: held && held.caseId === caseId ? held.list : null, reload };
}

/** The active users an administrator (or the case's own admin) may assign; asked once per card. */
function useAssignableUsers(wanted: boolean): AccessUser[] {
  const [users, setUsers] = useState<AccessUser[]>([]);
  const asked = useRef(false);
  useEffect(() => {
    if (!wanted || asked.current) return;
    asked.current = true;
    listUsers().then(
      (answer) =>
        setUsers(Array.isArray(answer) ? answer.filter((u) => u !== null && u?.is_active === true) : []),
      () => setUsers([]),
    );
  }, [wanted]);
  return users;
}

/** Who is assigned to the case; administrators and the case's admins may change it. */
export function CounselCard({ caseId, meId, isAdmin }: CounselCardProps) {
  const { assignments, reload } = useAssignments(caseId);
  const canManage =
    isAdmin ||
    (meId !== null &&
      (assignments ?? []).some((a) => asText(a.user_id) === asText(meId) && a.role === 'case_admin'));
  const users = useAssignableUsers(canManage);
  const [chosen, setChosen] = useState('');
  const [role, setRole] = useState<string>('assigned');
  const [busy, setBusy] = useState(false);

  if (assignments === null) return null;

  const assigned = new Set(assignments.map((a) => asText(a.user_id)));
  const choices = users.filter((u) => !assigned.has(asText(u.id)));

  const change = async (work: () => Promise<unknown>, failure: string, after?: () => void) => {
    if (busy) return;
    setBusy(true);
    try {
      await work();
      after?.();
      await reload();
    } catch (error) {
      showToast('error', `${failure}: ${messageOf(error)}`);
    } finally {
      setBusy(false);
    }
  };
  const add = () => {
    if (!chosen) return;
    void change(
      () => addCaseAssignment(caseId, { userId: chosen, role }),
      'Could not assign',
      () => setChosen(''),
    );
  };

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
                    onClick={() =>
                      void change(() => removeCaseAssignment(caseId, asText(a.user_id)), 'Could not remove')
                    }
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
            onClick={add}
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
