// One-time account set-up and reset links. The token goes out once, in the link; the
// store keeps only its digest, and a link dies when used, expired or replaced.
// A reset link that was mailed stays in the mailbox: the administrator's answer carries no
// link then, so an administrator cannot take over an account through its reset.
import { createHash, randomBytes } from 'node:crypto';
import type { Settings } from '../settings.js';
import type { State } from './state.js';
import type { AccountLinkPurpose, AccountLinkRow, UserRow } from './types.js';

const LINK_TTL_SECONDS: Record<AccountLinkPurpose, number> = {
  invite: 7 * 24 * 3600,
  password_reset: 2 * 3600,
};

const digest = (token: string) => createHash('sha256').update(token).digest('hex');
const now = () => Math.floor(Date.now() / 1000);

export interface AccountSetupLink {
  /** "queued": the mail relay holds it, so delivery is not confirmed. */
  delivery_status: 'sent' | 'queued' | 'not_sent';
  url?: string;
  email_text?: string;
}

const domainOf = (email: string) => email.slice(email.lastIndexOf('@') + 1).toLowerCase();

function handoffText(url: string, email: string): string {
  return [
    'Your Velbrook account is ready.',
    '',
    `Finish setup: ${url}`,
    `Sign-in email: ${email}`,
    '',
    'This secure link is single-use.',
  ].join('\n');
}

/** Issues a fresh link for the user (earlier ones stop working) and "mails" it when asked. */
export function issueAccountLink(
  state: State,
  settings: Settings,
  user: UserRow,
  purpose: AccountLinkPurpose,
  sendEmail: boolean,
): AccountSetupLink {
  const token = randomBytes(32).toString('base64url');
  for (const link of state.accountLinks) if (link.user_id === user.id) link.used = true;
  state.accountLinks.push({
    token_sha256: digest(token),
    user_id: user.id,
    purpose,
    expires_at: now() + LINK_TTL_SECONDS[purpose],
    used: false,
  });
  const url = `${settings.clientOrigin}/account/setup?token=${encodeURIComponent(token)}`;
  const text = handoffText(url, user.email);
  if (!sendEmail) return { delivery_status: 'not_sent', url, email_text: text };
  const queued = settings.mailQueuedDomains.includes(domainOf(user.email));
  state.outbox.push({
    to: user.email,
    subject: purpose === 'invite' ? 'Your Velbrook account is ready' : 'Reset your Velbrook password',
    text,
    at: new Date().toISOString(),
    status: queued ? 'queued' : 'sent',
  });
  if (queued) return { delivery_status: 'queued', url, email_text: text };
  return purpose === 'password_reset'
    ? { delivery_status: 'sent' }
    : { delivery_status: 'sent', url, email_text: text };
}

/** The live link of a token with its user, or null (unknown, used, expired, user gone or inactive). */
export function liveLink(state: State, token: string): { link: AccountLinkRow; user: UserRow } | null {
  if (!token) return null;
  const hash = digest(token);
  const link = state.accountLinks.find((l) => l.token_sha256 === hash);
  if (!link || link.used || link.expires_at < now()) return null;
  const user = state.users.find((u) => u.id === link.user_id && u.is_active);
  return user ? { link, user } : null;
}
