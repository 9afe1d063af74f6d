// The stand-in identity-provider tenant's state: its signing key pair (new every start), its
// sign-in sessions (a browser's, by cookie), the authorisation codes waiting to be exchanged and
// the refresh tokens it handed out, each of a session and expiring.
import { createHash, randomBytes } from 'node:crypto';
import {
  SignJWT,
  createLocalJWKSet,
  exportJWK,
  generateKeyPair,
  jwtVerify,
  type CryptoKey,
  type JSONWebKeySet,
} from 'jose';
import type { Settings } from '../settings.js';
import type { UserRow } from '../store/types.js';

/** A Google-connection account's subject. */
const GOOGLE_SUBJECT_PREFIX = 'google-oauth2|';
const CODE_TTL_SECONDS = 60;

const subjectOf = (user: UserRow): string => `${GOOGLE_SUBJECT_PREFIX}${user.id}`;

export function userIdOfSubject(subject: string): string | null {
  return subject.startsWith(GOOGLE_SUBJECT_PREFIX) ? subject.slice(GOOGLE_SUBJECT_PREFIX.length) : null;
}

export interface AuthorizationRequest {
  clientId: string;
  redirectUri: string;
  state: string;
  nonce: string;
  codeChallenge: string;
  scope: string;
  audience: string;
}

interface PendingCode extends AuthorizationRequest {
  userId: string;
  /** The tenant session the sign-in opened; its logout ends the tokens of this code. */
  sessionId: string;
  expiresAt: number;
}

interface RefreshGrant {
  userId: string;
  sessionId: string;
  clientId: string;
  scope: string;
  audience: string;
}

interface StoredGrant extends RefreshGrant {
  expiresAt: number;
}

const random = () => randomBytes(24).toString('base64url');
const digest = (text: string) => createHash('sha256').update(text).digest('base64url');
const now = () => Math.floor(Date.now() / 1000);

/** The PKCE check: the verifier's SHA-256, base64url-encoded, is the challenge sent at authorisation. */
export function pkceMatches(verifier: string, challenge: string): boolean {
  return verifier.length >= 43 && verifier.length <= 128 && digest(verifier) === challenge;
}

// One key pair per process start: generating RSA keys is slow, and route tests build many servers.
let keyPair: ReturnType<typeof generateKeyPair> | null = null;

export class IdentityTenant {
  readonly issuer: string;
  readonly clientId: string;
  readonly audience: string;
  private codes = new Map<string, PendingCode>();
  private sessions = new Set<string>();
  // Kept by digest only, so a dump of the state holds no usable token.
  private refreshGrants = new Map<string, StoredGrant>();
  // Built once per key id: it snapshots the keys and keeps each imported key for later checks.
  private keySet: ReturnType<typeof createLocalJWKSet>;

  private constructor(
    settings: Settings['identityProvider'],
    private readonly privateKey: CryptoKey,
    private publishedKeys: JSONWebKeySet,
    private readonly accessTtl: () => number,
    private readonly refreshTtl: () => number,
  ) {
    this.issuer = `${settings.origin}/`;
    this.clientId = settings.clientId;
    this.audience = settings.audience;
    this.keySet = createLocalJWKSet(publishedKeys);
  }

  get jwks(): JSONWebKeySet {
    return this.publishedKeys;
  }

  static async create(
    settings: Settings['identityProvider'],
    accessTtl: () => number,
    refreshTtl: () => number,
  ) {
    keyPair ??= generateKeyPair('RS256');
    const { publicKey, privateKey } = await keyPair;
    const jwk = { ...(await exportJWK(publicKey)), kid: random().slice(0, 16), alg: 'RS256', use: 'sig' };
    return new IdentityTenant(settings, privateKey, { keys: [jwk] }, accessTtl, refreshTtl);
  }

  private get kid(): string {
    return String(this.jwks.keys[0]!.kid);
  }

  reset(): void {
    this.codes.clear();
    this.sessions.clear();
    this.refreshGrants.clear();
  }

  /**
   * As a restart does: every session and refresh token goes, and the access tokens handed out
   * so far stop verifying (their key id is no longer published).
   */
  forgetSessions(): void {
    this.reset();
    const [key] = this.publishedKeys.keys;
    this.publishedKeys = { keys: [{ ...key!, kid: random().slice(0, 16) }] };
    this.keySet = createLocalJWKSet(this.publishedKeys);
  }

  /**
   * The browser's tenant session: the one its cookie names while it lasts, else a new one,
   * named by the cookie the sign-in sets.
   */
  sessionFor(cookie: string | null): string {
    if (cookie && this.sessions.has(cookie)) return cookie;
    const sessionId = random();
    this.sessions.add(sessionId);
    return sessionId;
  }

  /** The tenant's logout: every refresh token of the session is refused from now on. */
  endSession(sessionId: string): void {
    this.sessions.delete(sessionId);
    for (const [key, grant] of this.refreshGrants)
      if (grant.sessionId === sessionId) this.refreshGrants.delete(key);
  }

  issueCode(request: AuthorizationRequest, user: UserRow, sessionId: string): string {
    const code = random();
    this.codes.set(code, { ...request, userId: user.id, sessionId, expiresAt: now() + CODE_TTL_SECONDS });
    return code;
  }

  /** The code's request, once: a code is gone after its first exchange, right or wrong. */
  takeCode(code: string): PendingCode | null {
    const pending = this.codes.get(code);
    this.codes.delete(code);
    return pending && pending.expiresAt >= now() ? pending : null;
  }

  issueRefreshToken(grant: RefreshGrant): string {
    const token = random();
    const t = now();
    // Expired grants go as new ones come, so the table holds only live ones.
    for (const [key, stored] of this.refreshGrants) if (stored.expiresAt <= t) this.refreshGrants.delete(key);
    this.refreshGrants.set(digest(token), { ...grant, expiresAt: t + this.refreshTtl() });
    return token;
  }

  refreshGrant(token: string): RefreshGrant | null {
    const grant = this.refreshGrants.get(digest(token));
    return grant && grant.expiresAt > now() ? grant : null;
  }

  private sign(claims: Record<string, unknown>, subject: string, audience: string | string[], ttl: number) {
    return new SignJWT(claims)
      .setProtectedHeader({ alg: 'RS256', typ: 'JWT', kid: this.kid })
      .setIssuer(this.issuer)
      .setSubject(subject)
      .setAudience(audience)
      .setIssuedAt()
      .setExpirationTime(now() + ttl)
      .sign(this.privateKey);
  }

  async tokens(user: UserRow, grant: { clientId: string; scope: string; audience: string; nonce?: string }) {
    const ttl = this.accessTtl();
    const subject = subjectOf(user);
    const accessToken = await this.sign(
      { azp: grant.clientId, scope: grant.scope },
      subject,
      [grant.audience, `${this.issuer}userinfo`],
      ttl,
    );
    const idToken = await this.sign(
      { ...profileOf(user), ...(grant.nonce ? { nonce: grant.nonce } : {}) },
      subject,
      grant.clientId,
      ttl,
    );
    return { access_token: accessToken, id_token: idToken, expires_in: ttl, token_type: 'Bearer' };
  }

  /** The subject of a valid access token for the API audience (signature, issuer, audience, expiry). */
  async verifyAccessToken(token: string, audience = this.audience): Promise<string | null> {
    try {
      const { payload } = await jwtVerify(token, this.keySet, {
        algorithms: ['RS256'],
        issuer: this.issuer,
        audience,
      });
      return typeof payload.sub === 'string' ? payload.sub : null;
    } catch {
      return null;
    }
  }
}

/** The profile fields the client reads; the same in the ID token and the user-profile answer. */
export function profileOf(user: UserRow) {
  const name = user.full_name ?? user.email;
  return {
    name,
    nickname: user.email.split('@')[0]!,
    email: user.email,
    email_verified: true,
  };
}
