// Backend calls of the administration console: firms, users and case access, agent keys, the
// submissions review and the silo probe. The case overview reads the user list too.
import { apiCall as call, apiSend as send, errorFromResponse } from '../../lib/api';
import type { AccountLinkPurpose } from '../auth';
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
  type NewUser,
  type UserPatch,
} from './model';
import type { CaseSubmission } from '../pipeline';

const BASE = '/api/admin/mcp';
const segment = (id: string | number) => encodeURIComponent(String(id));

// ---- Firms, users and case access ----

export const listFirms = () => call<Firm[]>('GET', '/api/access/firms', 'Firms');

export const createFirm = (name: string) => call<Firm>('POST', '/api/access/firms', 'Create firm', { name });

export const listUsers = () => call<AccessUser[]>('GET', '/api/access/users', 'Users');

export const updateUser = (userId: string | number, patch: UserPatch) =>
  call<Partial<AccessUser>>('PATCH', `/api/access/users/${segment(userId)}`, 'User update', patch);

export function createUser({ email, role, full_name, org_id, send_email = true }: NewUser) {
  return call<AccessUser & { account_setup?: AccountSetupLink }>('POST', '/api/auth/users', 'Create user', {
    email,
    role,
    send_email,
    ...(full_name ? { full_name } : {}),
    ...(org_id !== undefined && org_id !== null ? { org_id } : {}),
  });
}

export function sendAccountLink(
  userId: string | number,
  {
    send_email = true,
    purpose = 'password_reset',
  }: { send_email?: boolean; purpose?: AccountLinkPurpose } = {},
) {
  return call<AccountSetupLink>('POST', `/api/access/users/${segment(userId)}/account-link`, 'Account link', {
    send_email,
    purpose,
  });
}

export const disablePasswordLogin = (userId: string | number) =>
  call<unknown>('PATCH', `/api/access/users/${segment(userId)}/password`, 'Set password', { password: null });

export const removeUser = (userId: string | number) =>
  call<unknown>('DELETE', `/api/access/users/${segment(userId)}`, 'Remove user');

export const getUserCases = (userId: string | number) =>
  call<CaseIdList>('GET', `/api/access/users/${segment(userId)}/cases`, 'User cases');

export const saveUserCases = (userId: string | number, caseIds: number[]) =>
  call<CaseAccessChange>('PUT', `/api/access/users/${segment(userId)}/cases`, 'User access save', {
    case_ids: caseIds,
  });

export const getFirmCases = (firmId: number) =>
  call<CaseIdList>('GET', `/api/access/firms/${segment(firmId)}/cases`, 'Firm cases');

export const saveFirmCases = (firmId: number, caseIds: number[]) =>
  call<CaseAccessChange>('PUT', `/api/access/firms/${segment(firmId)}/cases`, 'Assignment save', {
    case_ids: caseIds,
  });

// ---- Agent keys ----

export const listUserKeys = async (userId: string | number): Promise<McpCredential[]> =>
  credentialsOf(await call('GET', `${BASE}/users/${segment(userId)}/credentials`, 'User API keys'));

export const issueUserKey = (userId: string | number, name: string) =>
  call<IssuedCredential>('POST', `${BASE}/users/${segment(userId)}/credentials`, 'Issue user key', {
    name,
    scopes: USER_KEY_SCOPES,
  });

export const revokeCredential = (keyId: string | number) =>
  call<Partial<McpCredential>>('POST', `${BASE}/credentials/${segment(keyId)}/revoke`, 'Revoke key');

export const listOperatorKeys = async (): Promise<McpCredential[]> =>
  credentialsOf(await call('GET', `${BASE}/operator-credentials`, 'Operator keys'));

export const issueOperatorKey = (name: string) =>
  call<IssuedCredential>('POST', `${BASE}/operator-credentials`, 'Issue operator key', {
    name,
    scopes: OPERATOR_KEY_SCOPES,
  });

export const previewUnusedTestKeys = async (): Promise<UnusedTestKeyPreview> =>
  unusedTestKeyPreviewOf(await call('GET', `${BASE}/credentials/unused-test/preview`, 'Unused test keys'));

export const revokeUnusedTestKeys = async (): Promise<number> =>
  revokedCountOf(await call('POST', `${BASE}/credentials/unused-test/revoke`, 'Clean up test keys'));

/** Offered for revoked keys only; the answer's body is not read. */
export async function deleteCredential(keyId: string | number): Promise<void> {
  const response = await send('DELETE', `${BASE}/credentials/${segment(keyId)}`);
  if (!response.ok) throw await errorFromResponse(response, 'Delete key');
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
  const body: unknown = await call('GET', '/api/admin/submissions', 'Submissions queue');
  const list = body && typeof body === 'object' ? (body as { submissions?: unknown }).submissions : null;
  return Array.isArray(list) ? (list as CaseSubmission[]) : [];
}

/** Onto the case of `caseId`, or a new case for null. */
export const approveSubmission = (submissionId: number, caseId: number | null) =>
  call<SubmissionApproval>(
    'POST',
    `/api/admin/submissions/${segment(submissionId)}/approve`,
    'Approve submission',
    {
      case_id: caseId,
    },
  );

/** The answer is not read. */
export async function rejectSubmission(submissionId: number, reason: string): Promise<void> {
  const response = await send('POST', `/api/admin/submissions/${segment(submissionId)}/reject`, { reason });
  if (!response.ok) throw await errorFromResponse(response, 'Reject submission');
}

export const getSiloHealth = async (): Promise<SiloHealthReport> =>
  siloHealthReportOf(await call('GET', '/api/admin/silos/health', 'Silo health'));
