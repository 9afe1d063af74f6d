// What every route module receives.
import type { FastifyRequest } from 'fastify';
import { decodeProtectedHeader } from 'jose';
import { fail } from './http.js';
import { userIdOfSubject, type IdentityTenant } from './identity/tenant.js';
import { userOfClaims, type SessionLedger } from './sessions.js';
import type { SignInLimits } from './signInLimits.js';
import type { Settings } from './settings.js';
import type { Store } from './store/state.js';
import type { StreamControl } from './streamSwitches.js';
import type { UserRow } from './store/types.js';
import type { TokenService } from './tokens.js';

export interface Context {
  settings: Settings;
  store: Store;
  tokens: TokenService;
  /** Sign-in sessions: their current refresh tokens and the ended ones. */
  sessions: SessionLedger;
  /** The stand-in identity-provider tenant, whose access tokens the API accepts too. */
  identity: IdentityTenant;
  /** Pace and test switches of the assistant's answer streams. */
  streams: StreamControl;
  /** Failed sign-ins per address and per client. */
  signInLimits: SignInLimits;
  /** What every call of the test control surface carries; null when the surface is off. */
  controlToken: string | null;
}

export function bearerToken(request: FastifyRequest): string | null {
  const header = request.headers.authorization ?? '';
  const match = /^Bearer\s+(\S+)$/i.exec(header);
  return match ? match[1]! : null;
}

/** Only picks which check a token goes to; that check then verifies it whole. */
function algorithmOf(token: string): string | null {
  try {
    return decodeProtectedHeader(token).alg ?? null;
  } catch {
    return null;
  }
}

/**
 * The user a bearer token stands for: our own access tokens name the user; the identity
 * provider's (RS256, issuer, audience and expiry checked) name a Google-connection account,
 * which only counts for a user who may sign in through Google.
 */
async function userOfToken(ctx: Context, token: string): Promise<UserRow | null> {
  const users = ctx.store.state.users;
  if (algorithmOf(token) === 'RS256') {
    const subject = await ctx.identity.verifyAccessToken(token);
    const id = subject ? userIdOfSubject(subject) : null;
    return users.find((u) => u.id === id && u.google_login) ?? null;
  }
  const claims = await ctx.tokens.verify(token, 'access');
  return claims ? userOfClaims(ctx, claims) : null;
}

/** The signed-in user behind the request's bearer token, or a 401. */
export async function requireUser(ctx: Context, request: FastifyRequest): Promise<UserRow> {
  const token = bearerToken(request);
  if (!token) fail(401, 'Not authenticated');
  const user = await userOfToken(ctx, token);
  if (!user || !user.is_active) fail(401, 'Invalid or expired token');
  return user;
}
