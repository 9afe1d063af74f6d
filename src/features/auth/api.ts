// Backend calls of sign-in, account set-up and the current user.
import { queryOptions } from '@tanstack/react-query';
import { bodyOf, detailText, errorWithFallback } from '../../lib/api';
import { request } from '../../lib/request';
import type { CurrentUser, SetupLinkInfo } from './model';

export const RESET_UNAVAILABLE = 'Password reset is temporarily unavailable.';
export const SETUP_LINK_INVALID = 'This setup link is invalid or has expired.';
export const PASSWORD_NOT_SET = 'Could not set your password.';
export const COLOR_NOT_SAVED = 'Could not save your color.';

// ---- Sign-in and account set-up ----

/** Resolves to the text to show (none when the answer has no `message`). */
export async function requestPasswordReset(email: string): Promise<string | null> {
  try {
    return await request('/api/auth/password/forgot', {
      method: 'POST',
      json: { email },
      read: async (response) => {
        if (!response.ok) throw new Error(RESET_UNAVAILABLE);
        const { message } = await bodyOf(response);
        return typeof message === 'string' && message ? message : null;
      },
    });
  } catch {
    // No answer, or a refusal: the page says the same either way.
    throw new Error(RESET_UNAVAILABLE);
  }
}

export async function verifySetupLink(token: string): Promise<SetupLinkInfo> {
  return request(`/api/auth/password/setup/verify?token=${encodeURIComponent(token)}`, {
    read: async (response) => {
      const body = await bodyOf(response);
      if (!response.ok) throw new Error(detailText(body.detail) ?? SETUP_LINK_INVALID);
      return body as unknown as SetupLinkInfo;
    },
  });
}

/**
 * The check of a set-up link, keyed by its token. A link is one-time: it is checked once per
 * page, never again on focus, and a refusal is not asked again.
 */
export function setupLinkQueryOptions(token: string) {
  return queryOptions({
    queryKey: ['setup-link', token] as const,
    queryFn: () => verifySetupLink(token),
    enabled: token !== '',
    retry: false,
    staleTime: Infinity,
    refetchOnWindowFocus: false,
  });
}

export async function completePasswordSetup(
  token: string,
  password: string,
  color: string | null,
): Promise<unknown> {
  return request('/api/auth/password/setup', {
    method: 'POST',
    json: { token, password, ...(color ? { color } : {}) },
    read: async (response) => {
      if (!response.ok) throw await errorWithFallback(response, PASSWORD_NOT_SET);
      return bodyOf(response);
    },
  });
}

// ---- Current user ----

export async function getMe(): Promise<CurrentUser> {
  return request<CurrentUser>('/api/auth/me', { label: 'Auth me' });
}

export async function saveMyColor(slug?: string | null): Promise<unknown> {
  return request('/api/auth/me/color', {
    method: 'PUT',
    json: { color: slug ?? null },
    read: async (response) => {
      const body = await bodyOf(response);
      if (!response.ok) throw new Error(detailText(body.detail) ?? COLOR_NOT_SAVED);
      return body;
    },
  });
}
