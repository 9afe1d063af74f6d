// Password sign-in sessions. Each sign-in opens one, named in its access and refresh tokens.
// Renewal rotates the refresh token; a sign-out, or a refresh token used again once rotated,
// ends the session and with it every token it handed out. Two windows of one session whose
// token runs out together both renew with the same refresh token: the one just replaced is
// taken again for a moment, and answered with its successor. A token also carries the stamp of
// its user's record, so it never counts for another record that later takes the same id.
import type { Context } from './context.js';
import type { UserRow } from './store/types.js';
import { newTokenId, type TokenClaims } from './tokens.js';

interface SessionRecord {
  /** The one refresh token of the session that may renew it. */
  refreshJti: string;
  /** The refresh token it replaced, and when (epoch seconds). */
  previousJti: string | null;
  rotatedAt: number;
  ended: boolean;
  /** When every token the session handed out has expired (epoch seconds): it may be forgotten. */
  until: number;
}

const PRUNE_EVERY = 256;
/** How long a replaced refresh token still renews (seconds): a renewal's round trip, with room. */
export const REPLACED_TOKEN_GRACE_S = 30;
const now = () => Math.floor(Date.now() / 1000);

/**
 * Only what tokens cannot carry themselves. A session unknown here (issued before a restart
 * with the same signing key) is taken up at its first renewal.
 */
export class SessionLedger {
  private sessions = new Map<string, SessionRecord>();
  private changes = 0;

  get size(): number {
    return this.sessions.size;
  }

  /** Forgets every session, as a restart does. */
  clear(): void {
    this.sessions.clear();
  }

  isEnded(sessionId: string): boolean {
    return this.sessions.get(sessionId)?.ended ?? false;
  }

  /** The id of the refresh token that replaces the one presented, or null when it may not renew. */
  rotate(sessionId: string, presentedJti: string | null, until: number): string | null {
    const record = this.sessions.get(sessionId);
    if (record?.ended) return null;
    if (record && record.refreshJti !== presentedJti) {
      if (
        presentedJti !== null &&
        presentedJti === record.previousJti &&
        now() - record.rotatedAt <= REPLACED_TOKEN_GRACE_S
      ) {
        return record.refreshJti;
      }
      // An old refresh token came back: whoever holds the current one may not be its owner.
      record.ended = true;
      return null;
    }
    const refreshJti = newTokenId();
    this.sessions.set(sessionId, {
      refreshJti,
      previousJti: presentedJti,
      rotatedAt: now(),
      ended: false,
      until: Math.max(until, record?.until ?? 0),
    });
    this.tidy();
    return refreshJti;
  }

  end(sessionId: string, until: number): void {
    const record = this.sessions.get(sessionId);
    this.sessions.set(sessionId, {
      refreshJti: record?.refreshJti ?? '',
      previousJti: null,
      rotatedAt: record?.rotatedAt ?? 0,
      ended: true,
      until: Math.max(until, record?.until ?? 0),
    });
    this.tidy();
  }

  private tidy(): void {
    this.changes += 1;
    if (this.changes % PRUNE_EVERY !== 0) return;
    const t = now();
    for (const [id, record] of this.sessions) if (record.until < t) this.sessions.delete(id);
  }
}

/** The user a token of ours stands for: the same record, in a session still open. */
export function userOfClaims(ctx: Context, claims: TokenClaims): UserRow | null {
  if (ctx.sessions.isEnded(claims.sessionId)) return null;
  return ctx.store.state.users.find((u) => u.id === claims.userId && u.stamp === claims.stamp) ?? null;
}

/** Until when a token issued now may be presented. */
const lastExpiry = (ctx: Context) =>
  now() + Math.max(ctx.tokens.ttlSeconds('access'), ctx.tokens.ttlSeconds('refresh'));

async function tokensOf(ctx: Context, user: UserRow, sessionId: string, refreshJti: string) {
  const subject = { userId: user.id, stamp: user.stamp, sessionId };
  const access = await ctx.tokens.issue(subject, 'access');
  const refresh = await ctx.tokens.issue(subject, 'refresh', refreshJti);
  return {
    access_token: access.token,
    refresh_token: refresh.token,
    token_type: 'bearer',
    expires_in: ctx.tokens.ttlSeconds('access'),
  };
}

/** A new session for the user: its first access and refresh tokens. */
export async function openSession(ctx: Context, user: UserRow) {
  const sessionId = newTokenId();
  const refreshJti = ctx.sessions.rotate(sessionId, null, lastExpiry(ctx))!;
  return tokensOf(ctx, user, sessionId, refreshJti);
}

/** New tokens for the session of a refresh token, which is used up; null when refused. */
export async function renewSession(ctx: Context, refreshToken: string) {
  const claims = await ctx.tokens.verify(refreshToken, 'refresh');
  if (!claims) return null;
  const user = userOfClaims(ctx, claims);
  // Decided before the next await, so two renewals with one token cannot both pass.
  const refreshJti = ctx.sessions.rotate(claims.sessionId, claims.jti, lastExpiry(ctx));
  if (!refreshJti) return null;
  if (!user || !user.is_active) {
    ctx.sessions.end(claims.sessionId, lastExpiry(ctx));
    return null;
  }
  return tokensOf(ctx, user, claims.sessionId, refreshJti);
}

/** Ends the session of a refresh token (any of its tokens, rotated or not); others are ignored. */
export async function endSession(ctx: Context, refreshToken: string): Promise<void> {
  const claims = await ctx.tokens.verify(refreshToken, 'refresh');
  if (claims) ctx.sessions.end(claims.sessionId, lastExpiry(ctx));
}
