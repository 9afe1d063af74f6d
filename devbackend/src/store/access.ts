// Who may see and change what. The client only hides controls; these rules decide.
import { forbidden, notFound } from '../http.js';
import { documentsByCase } from './records.js';
import type { State } from './state.js';
import type { CaseRow, DocumentRow, UserRow } from './types.js';

export const WRITE_ROLES = new Set(['admin', 'attorney']);
export const KNOWN_ROLES = new Set(['admin', 'attorney', 'viewer', 'cfo']);

export function canWrite(user: UserRow): boolean {
  return WRITE_ROLES.has(user.role);
}

export function assertWrite(user: UserRow): void {
  if (!canWrite(user)) forbidden('Your role does not allow changes');
}

export function assertAdmin(user: UserRow): void {
  if (user.role !== 'admin') forbidden('Administrator access required');
}

/** Admins and the finance role see the whole portfolio; others see their firm's cases and their grants. */
export function canSeeCase(state: State, user: UserRow, c: CaseRow): boolean {
  if (!KNOWN_ROLES.has(user.role)) return false;
  if (user.role === 'admin' || user.role === 'cfo') return true;
  if (user.org_id != null && c.firm_id === user.org_id) return true;
  return state.caseGrants.some((g) => g.user_id === user.id && g.case_id === c.id);
}

export function visibleCases(state: State, user: UserRow): CaseRow[] {
  return state.cases.filter((c) => canSeeCase(state, user, c));
}

/** The case, or 404 when it does not exist and 403 when it is not on the user's access. */
export function caseForUser(state: State, user: UserRow, id: number): CaseRow {
  const c = state.cases.find((row) => row.id === id);
  if (!c) return notFound('Case not found');
  if (!canSeeCase(state, user, c)) forbidden('Not available on your access');
  return c;
}

/** Every listed document of the cases the user may see. */
export function visibleDocuments(state: State, user: UserRow): DocumentRow[] {
  const byCase = documentsByCase(state);
  return visibleCases(state, user).flatMap((c) => byCase.get(c.id) ?? []);
}
