// Backend calls of sign-in, account set-up, the current user and access administration.
import {
  apiCall,
  apiSend,
  apiUrl,
  bodyOf,
  detailText,
  errorWithFallback,
  readJsonOrThrow,
} from '../../lib/api';
import { CASES_LIST_LIMIT, readCaseList } from '../cases/caseList';
import type { CaseSummary } from '../cases/model';
import type {
  AccessUser,
  AccountLinkPurpose,
  AccountSetupLink,
  CaseAccessChange,
  CaseIdList,
  CurrentUser,
  Firm,
  SetupLinkInfo,
} from './model';

export const RESET_UNAVAILABLE = 'Password reset is temporarily unavailable.';
export const SETUP_LINK_INVALID = 'This setup link is invalid or has expired.';
export const PASSWORD_NOT_SET = 'Could not set your password.';
export const COLOR_NOT_SAVED = 'Could not save your color.';

const send = apiSend;

const segment = (id: string | number) => encodeURIComponent(String(id));

// ---- Sign-in and account set-up ----

/** Resolves to the text to show (none when the answer has no `message`). */
export async function requestPasswordReset(email: string): Promise<string | null> {
  let response: Response;
  try {
    response = await send('POST', '/api/auth/password/forgot', { email });
  } catch {
    throw new Error(RESET_UNAVAILABLE);
  }
  if (!response.ok) throw new Error(RESET_UNAVAILABLE);
  const { message } = await bodyOf(response);
  return typeof message === 'string' && message ? message : null;
}

export async function verifySetupLink(token: string): Promise<SetupLinkInfo> {
  const response = await fetch(apiUrl(`/api/auth/password/setup/verify?token=${encodeURIComponent(token)}`));
  const body = await bodyOf(response);
  if (!response.ok) throw new Error(detailText(body.detail) ?? SETUP_LINK_INVALID);
  return body as unknown as SetupLinkInfo;
}

export async function completePasswordSetup(
  token: string,
  password: string,
  color: string | null,
): Promise<unknown> {
  const response = await send('POST', '/api/auth/password/setup', {
    token,
    password,
    ...(color ? { color } : {}),
  });
  if (!response.ok) throw await errorWithFallback(response, PASSWORD_NOT_SET);
  return bodyOf(response);
}

// ---- Current user ----

export async function getMe(): Promise<CurrentUser> {
  return readJsonOrThrow<CurrentUser>(await fetch(apiUrl('/api/auth/me')), 'Auth me');
}

export async function saveMyColor(slug?: string | null): Promise<unknown> {
  const response = await send('PUT', '/api/auth/me/color', { color: slug ?? null });
  const body = await bodyOf(response);
  if (!response.ok) throw new Error(detailText(body.detail) ?? COLOR_NOT_SAVED);
  return body;
}

// ---- Access administration ----

const call = apiCall;

export const listFirms = () => call<Firm[]>('GET', '/api/access/firms', 'Firms');

export const createFirm = (name: string) => call<Firm>('POST', '/api/access/firms', 'Create firm', { name });

export const listUsers = () => call<AccessUser[]>('GET', '/api/access/users', 'Users');

export type UserPatch = { role: string } | { org_id: number | null } | { is_active: boolean };

export const updateUser = (userId: string | number, patch: UserPatch) =>
  call<Partial<AccessUser>>('PATCH', `/api/access/users/${segment(userId)}`, 'User update', patch);

export interface NewUser {
  email: string;
  role: string;
  full_name?: string | null;
  org_id?: number | null;
  send_email?: boolean;
}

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

/** Every case, skeleton cases included, up to the list's limit. */
export async function listAllCases(): Promise<CaseSummary[]> {
  const query = new URLSearchParams({ limit: String(CASES_LIST_LIMIT), include_skeleton: 'true' });
  return readCaseList(await call<unknown>('GET', `/api/cases?${query}`, 'Cases'));
}
