// The counsel card's own calls: who is assigned to the case, and adding or removing someone.
// Each sends the browser's credentials and fails with the body's `detail`, else
// "<What> error: <status>", with the status attached.
import { apiUrl, readJsonOrNullOrThrow } from '../../../lib/api';
import { jsonInit } from '../../../lib/request';
import type { CaseAssignment } from '../../cases';

/** Ids are percent-encoded, so no value can reshape the path. */
function segment(value: unknown): string {
  return encodeURIComponent(String(value ?? ''));
}

function assignmentsPath(caseId: number, rest = ''): string {
  return apiUrl(`/api/cases/${segment(caseId)}/assignments${rest}`);
}

export async function listCaseAssignments(caseId: number): Promise<CaseAssignment[] | null> {
  const response = await fetch(assignmentsPath(caseId), { credentials: 'include' });
  return readJsonOrNullOrThrow<CaseAssignment[]>(response, 'Assignments');
}

export interface NewAssignment {
  userId: string | number;
  role: string;
}

export async function addCaseAssignment(caseId: number, { userId, role }: NewAssignment): Promise<unknown> {
  const response = await fetch(
    assignmentsPath(caseId),
    jsonInit('POST', { user_id: userId, role }, { credentials: 'include' }),
  );
  return readJsonOrNullOrThrow(response, 'Assignment save');
}

export async function removeCaseAssignment(caseId: number, userId: string | number): Promise<unknown> {
  const response = await fetch(assignmentsPath(caseId, `/${segment(userId)}`), {
    method: 'DELETE',
    credentials: 'include',
  });
  return readJsonOrNullOrThrow(response, 'Assignment removal');
}
