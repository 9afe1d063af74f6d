// The counsel card's own calls: who is assigned to the case, and adding or removing someone.
// Each sends the browser's credentials and fails with the body's `detail`, else
// "<What> error: <status>", with the status attached. And the card's two reads as queries.
import { queryOptions } from '@tanstack/react-query';
import { readJsonOrNullOrThrow } from '../../../lib/api';
import { isRecord } from '../../../lib/records';
import { request } from '../../../lib/request';
import { listUsers, type AccessUser } from '../../admin';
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

export const counselKeys = {
  assignments: (caseId: number) => ['case-assignments', String(caseId)] as const,
  assignableUsers: () => ['assignable-users'] as const,
};

/** Read when the card shows and after each change; nothing of them outlives the card. */
const CARD_READ = {
  retry: false,
  refetchOnWindowFocus: false,
  networkMode: 'always',
  gcTime: 0,
} as const;

/** Who is assigned to the case; a failure, or an answer that is no list, counts as no one. */
export function caseAssignmentsQueryOptions(caseId: number) {
  return queryOptions({
    queryKey: counselKeys.assignments(caseId),
    queryFn: async (): Promise<CaseAssignment[]> => {
      const answer: unknown = await listCaseAssignments(caseId).catch(() => null);
      return Array.isArray(answer) ? answer.filter((a): a is CaseAssignment => isRecord(a)) : [];
    },
    ...CARD_READ,
  });
}

/** The active users a manager of the case may assign, asked once per card; a failure offers none. */
export function assignableUsersQueryOptions() {
  return queryOptions({
    queryKey: counselKeys.assignableUsers(),
    queryFn: async (): Promise<AccessUser[]> => {
      const answer: unknown = await listUsers().catch(() => null);
      return Array.isArray(answer)
        ? answer.filter((u): u is AccessUser => isRecord(u) && u.is_active === true)
        : [];
    },
    staleTime: Infinity,
    ...CARD_READ,
  });
}
