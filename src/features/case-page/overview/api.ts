// The counsel card's own calls: who is assigned to the case, and adding or removing someone.
// Each sends the browser's credentials and fails with the body's `detail`, else
// "<What> error: <status>", with the status attached.
import { readJsonOrNullOrThrow } from '../../../lib/api';
import { request } from '../../../lib/request';
import type { CaseAssignment } from '../../cases';

/** Ids are percent-encoded, so no value can reshape the path. */
function segment(value: unknown): string {
  return encodeURIComponent(String(value ?? ''));
}

function assignmentsPath(caseId: number, rest = ''): string {
  return `/api/cases/${segment(caseId)}/assignments${rest}`;
}

export async function listCaseAssignments(caseId: number): Promise<CaseAssignment[] | null> {
  return request(assignmentsPath(caseId), {
    credentials: 'include',
    read: (response) => readJsonOrNullOrThrow<CaseAssignment[]>(response, 'Assignments'),
  });
}

export interface NewAssignment {
  userId: string | number;
  role: string;
}

export async function addCaseAssignment(caseId: number, { userId, role }: NewAssignment): Promise<unknown> {
  return request(assignmentsPath(caseId), {
    method: 'POST',
    json: { user_id: userId, role },
    credentials: 'include',
    read: (response) => readJsonOrNullOrThrow(response, 'Assignment save'),
  });
}

export async function removeCaseAssignment(caseId: number, userId: string | number): Promise<unknown> {
  return request(assignmentsPath(caseId, `/${segment(userId)}`), {
    method: 'DELETE',
    credentials: 'include',
    read: (response) => readJsonOrNullOrThrow(response, 'Assignment removal'),
  });
}
