// Backend calls of the administration console: firms, users and case access, agent keys, the
// submissions review and the silo probe, with the queries of its section reads. The case
// overview reads the user list too.
import { queryOptions } from '@tanstack/react-query';
import { errorFromResponse } from '../../lib/api';
import { request } from '../../lib/request';
import { SECTION_READ } from '../../lib/sectionRead';
import type { AccountLinkPurpose } from '../auth';
import { listAllCases } from '../cases';
import {
  OPERATOR_KEY_SCOPES,
  USER_KEY_SCOPES,
  credentialsOf,
  revokedCountOf,
  siloHealthReportOf,
  unusedTestKeyPreviewOf,
  type IssuedCredential,
  type McpCredential,
  type SiloHealthReport,
  type UnusedTestKeyPreview,
  type AccessUser,
  type AccountSetupLink,
  type CaseAccessChange,
  type CaseIdList,
  type Firm,
  type KeyTarget,
  type NewUser,
  type UserPatch,
} from './model';
import type { CaseSubmission } from '../pipeline';

const BASE = '/api/admin/mcp';
const segment = (id: string | number) => encodeURIComponent(String(id));

// ---- Firms, users and case access ----

export const listFirms = () => request<Firm[]>('/api/access/firms', { label: 'Firms' });

export const createFirm = (name: string) =>
  request<Firm>('/api/access/firms', { method: 'POST', label: 'Create firm', json: { name } });

export const listUsers = () => request<AccessUser[]>('/api/access/users', { label: 'Users' });

export const updateUser = (userId: string | number, patch: UserPatch) =>
  request<Partial<AccessUser>>(`/api/access/users/${segment(userId)}`, {
    method: 'PATCH',
    label: 'User update',
    json: patch,
  });

export function createUser({ email, role, full_name, org_id, send_email = true }: NewUser) {
  return request<AccessUser & { account_setup?: AccountSetupLink }>('/api/auth/users', {
    method: 'POST',
    label: 'Create user',
    json: {
      email,
      role,
      send_email,
      ...(full_name ? { full_name } : {}),
      ...(org_id !== undefined && org_id !== null ? { org_id } : {}),
    },
  });
}

export function sendAccountLink(
  userId: string | number,
  {
    send_email = true,
    purpose = 'password_reset',
  }: { send_email?: boolean; purpose?: AccountLinkPurpose } = {},
) {
  return request<AccountSetupLink>(`/api/access/users/${segment(userId)}/account-link`, {
    method: 'POST',
    label: 'Account link',
    json: {
      send_email,
      purpose,
    },
  });
}

export const disablePasswordLogin = (userId: string | number) =>
  request<unknown>(`/api/access/users/${segment(userId)}/password`, {
    method: 'PATCH',
    label: 'Set password',
    json: { password: null },
  });

export const removeUser = (userId: string | number) =>
  request<unknown>(`/api/access/users/${segment(userId)}`, { method: 'DELETE', label: 'Remove user' });

export const getUserCases = (userId: string | number) =>
  request<CaseIdList>(`/api/access/users/${segment(userId)}/cases`, { label: 'User cases' });

export const saveUserCases = (userId: string | number, caseIds: number[]) =>
  request<CaseAccessChange>(`/api/access/users/${segment(userId)}/cases`, {
    method: 'PUT',
    label: 'User access save',
    json: {
      case_ids: caseIds,
    },
  });

export const getFirmCases = (firmId: number) =>
  request<CaseIdList>(`/api/access/firms/${segment(firmId)}/cases`, { label: 'Firm cases' });

export const saveFirmCases = (firmId: number, caseIds: number[]) =>
  request<CaseAccessChange>(`/api/access/firms/${segment(firmId)}/cases`, {
    method: 'PUT',
    label: 'Assignment save',
    json: {
      case_ids: caseIds,
    },
  });

// ---- Agent keys ----

export const listUserKeys = async (userId: string | number): Promise<McpCredential[]> =>
  credentialsOf(await request(`${BASE}/users/${segment(userId)}/credentials`, { label: 'User API keys' }));

export const issueUserKey = (userId: string | number, name: string) =>
  request<IssuedCredential>(`${BASE}/users/${segment(userId)}/credentials`, {
    method: 'POST',
    label: 'Issue user key',
    json: {
      name,
      scopes: USER_KEY_SCOPES,
    },
  });

export const revokeCredential = (keyId: string | number) =>
  request<Partial<McpCredential>>(`${BASE}/credentials/${segment(keyId)}/revoke`, {
    method: 'POST',
    label: 'Revoke key',
  });

export const listOperatorKeys = async (): Promise<McpCredential[]> =>
  credentialsOf(await request(`${BASE}/operator-credentials`, { label: 'Operator keys' }));

export const issueOperatorKey = (name: string) =>
  request<IssuedCredential>(`${BASE}/operator-credentials`, {
    method: 'POST',
    label: 'Issue operator key',
    json: {
      name,
      scopes: OPERATOR_KEY_SCOPES,
    },
  });

export const previewUnusedTestKeys = async (): Promise<UnusedTestKeyPreview> =>
  unusedTestKeyPreviewOf(
    await request(`${BASE}/credentials/unused-test/preview`, { label: 'Unused test keys' }),
  );

export const revokeUnusedTestKeys = async (): Promise<number> =>
  revokedCountOf(
    await request(`${BASE}/credentials/unused-test/revoke`, { method: 'POST', label: 'Clean up test keys' }),
  );

/** Offered for revoked keys only; the answer's body is not read. */
export async function deleteCredential(keyId: string | number): Promise<void> {
  await request(`${BASE}/credentials/${segment(keyId)}`, {
    method: 'DELETE',
    read: async (response) => {
      if (!response.ok) throw await errorFromResponse(response, 'Delete key');
    },
  });
}

// ---- Submissions review and silo health ----

export interface SubmissionApproval {
  case_id: number;
  created_case: boolean;
  documents_staged: number;
  batch_already_running: boolean;
  batch_error: string | null;
}

export async function listSubmissionsForReview(): Promise<CaseSubmission[]> {
  const body: unknown = await request('/api/admin/submissions', { label: 'Submissions queue' });
  const list = body && typeof body === 'object' ? (body as { submissions?: unknown }).submissions : null;
  return Array.isArray(list) ? (list as CaseSubmission[]) : [];
}

/** Onto the case of `caseId`, or a new case for null. */
export const approveSubmission = (submissionId: number, caseId: number | null) =>
  request<SubmissionApproval>(`/api/admin/submissions/${segment(submissionId)}/approve`, {
    method: 'POST',
    label: 'Approve submission',
    json: {
      case_id: caseId,
    },
  });

/** The answer is not read. */
export async function rejectSubmission(submissionId: number, reason: string): Promise<void> {
  await request(`/api/admin/submissions/${segment(submissionId)}/reject`, {
    method: 'POST',
    json: { reason },
    read: async (response) => {
      if (!response.ok) throw await errorFromResponse(response, 'Reject submission');
    },
  });
}

export const getSiloHealth = async (): Promise<SiloHealthReport> =>
  siloHealthReportOf(await request('/api/admin/silos/health', { label: 'Silo health' }));

// ---- Section reads ----
// One key factory and one query per read. Every key ends with the visit of the section reading
// it (`useVisit`), so each showing of a section reads for itself.

export const adminKeys = {
  firms: (visit: number) => ['admin', 'firms', visit] as const,
  users: (visit: number) => ['admin', 'users', visit] as const,
  /** Every case of the portfolio, the choices of approvals and access. */
  cases: (visit: number) => ['admin', 'cases', visit] as const,
  firmCases: (firmId: string, visit: number) => ['admin', 'firm-cases', firmId, visit] as const,
  userCases: (userId: string, visit: number) => ['admin', 'user-cases', userId, visit] as const,
  /** A target's stamp is part of it: choosing the same user again reads afresh. */
  userKeys: (target: KeyTarget | null, visit: number) =>
    ['admin', 'user-keys', target && `${String(target.userId)}#${target.stamp}`, visit] as const,
  operatorKeys: (visit: number) => ['admin', 'operator-keys', visit] as const,
  unusedTestKeys: (visit: number) => ['admin', 'unused-test-keys', visit] as const,
  submissions: (visit: number) => ['admin', 'submissions', visit] as const,
  siloHealth: (visit: number) => ['admin', 'silo-health', visit] as const,
};

export const adminQueries = {
  firms: (visit: number) =>
    queryOptions({ queryKey: adminKeys.firms(visit), queryFn: () => listFirms(), ...SECTION_READ }),
  users: (visit: number) =>
    queryOptions({ queryKey: adminKeys.users(visit), queryFn: () => listUsers(), ...SECTION_READ }),
  cases: (visit: number) =>
    queryOptions({ queryKey: adminKeys.cases(visit), queryFn: () => listAllCases(), ...SECTION_READ }),
  /** The cases granted to the firm chosen; nothing is read while none is. */
  firmCases: (firmId: string, visit: number) =>
    queryOptions({
      queryKey: adminKeys.firmCases(firmId, visit),
      queryFn: async () => (await getFirmCases(Number(firmId)))?.case_ids ?? [],
      enabled: firmId !== '',
      ...SECTION_READ,
    }),
  /** The cases granted to the user chosen; nothing is read while none is. */
  userCases: (userId: string, visit: number) =>
    queryOptions({
      queryKey: adminKeys.userCases(userId, visit),
      queryFn: async () => (await getUserCases(userId))?.case_ids ?? [],
      enabled: userId !== '',
      ...SECTION_READ,
    }),
  /** The keys of the user chosen through "Keys"; nothing is read before one is. */
  userKeys: (target: KeyTarget | null, visit: number) =>
    queryOptions({
      queryKey: adminKeys.userKeys(target, visit),
      queryFn: () => listUserKeys(target!.userId),
      enabled: target !== null,
      ...SECTION_READ,
    }),
  operatorKeys: (visit: number) =>
    queryOptions({
      queryKey: adminKeys.operatorKeys(visit),
      queryFn: () => listOperatorKeys(),
      ...SECTION_READ,
    }),
  unusedTestKeys: (visit: number) =>
    queryOptions({
      queryKey: adminKeys.unusedTestKeys(visit),
      queryFn: () => previewUnusedTestKeys(),
      ...SECTION_READ,
    }),
  submissions: (visit: number) =>
    queryOptions({
      queryKey: adminKeys.submissions(visit),
      queryFn: () => listSubmissionsForReview(),
      ...SECTION_READ,
    }),
  siloHealth: (visit: number) =>
    queryOptions({ queryKey: adminKeys.siloHealth(visit), queryFn: () => getSiloHealth(), ...SECTION_READ }),
};
