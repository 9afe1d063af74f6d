// Backend calls of sign-in, account set-up and the current user.
import { apiSend, apiUrl, bodyOf, detailText, errorWithFallback, readJsonOrThrow } from '../../lib/api';
import type { CurrentUser, SetupLinkInfo } from './model';

export const RESET_UNAVAILABLE = 'Password reset is temporarily unavailable.';
export const SETUP_LINK_INVALID = 'This setup link is invalid or has expired.';
export const PASSWORD_NOT_SET = 'Could not set your password.';
export const COLOR_NOT_SAVED = 'Could not save your color.';

const send = apiSend;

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
