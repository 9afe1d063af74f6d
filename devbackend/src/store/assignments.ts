// Counsel assigned to a case: who leads it, who works on it, who administers it.
import { canSeeCase } from './access.js';
import type { State } from './state.js';
import type { CaseRow, UserRow } from './types.js';

export const ASSIGNMENT_ROLES = ['lead', 'assigned', 'case_admin'] as const;

export interface AssignmentRow {
  case_id: number;
  user_id: string;
  role: (typeof ASSIGNMENT_ROLES)[number];
  assigned_at: string;
}

/** Each firm's attorneys on its cases: the first one leads, the others are assigned. */
export function seedAssignments(cases: CaseRow[], users: UserRow[], at: string): AssignmentRow[] {
  const rows: AssignmentRow[] = [];
  for (const c of cases) {
    const counsel = users.filter((u) => u.is_active && u.role === 'attorney' && u.org_id === c.firm_id);
    counsel.forEach((u, i) =>
      rows.push({ case_id: c.id, user_id: u.id, role: i === 0 ? 'lead' : 'assigned', assigned_at: at }),
    );
  }
  return rows;
}

/** The case's counsel; someone whose account was deleted is on no case. */
export function caseAssignments(state: State, caseId: number): AssignmentRow[] {
  return state.assignments.filter((a) => a.case_id === caseId && state.users.some((u) => u.id === a.user_id));
}

export function assignmentRecord(state: State, row: AssignmentRow) {
  const user = state.users.find((u) => u.id === row.user_id);
  return {
    user_id: row.user_id,
    role: row.role,
    full_name: user?.full_name ?? null,
    email: user?.email ?? null,
    color: user?.color ?? null,
  };
}

/** Administrators, and the case's own admins, change who is on it. */
export function canManageAssignments(state: State, user: UserRow, caseId: number): boolean {
  if (user.role === 'admin') return true;
  return caseAssignments(state, caseId).some((a) => a.user_id === user.id && a.role === 'case_admin');
}

/** Only someone who may see the case can be put on it. */
export function assignable(state: State, user: UserRow, c: CaseRow): boolean {
  return user.is_active && canSeeCase(state, user, c);
}
