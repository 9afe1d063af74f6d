// The stand-in identity-provider tenant's state: its signing key pair (new every start),
// the authorisation codes waiting to be exchanged and the refresh tokens it handed out.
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
  expiresAt: number;
}

interface RefreshGrant {
  userId: string;
  clientId: string;
  scope: string;
  audience: string;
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
  // Kept by digest only, so a dump of the state holds no usable token.
  private refreshGrants = new Map<string, RefreshGrant>();
  // Built once: it snapshots the keys and keeps each imported key for later checks.
  private readonly keySet: ReturnType<typeof createLocalJWKSet>;

  private constructor(
    settings: Settings['identityProvider'],
    private readonly privateKey: CryptoKey,
    readonly jwks: JSONWebKeySet,
    private readonly accessTtl: () => number,
  ) {
    this.issuer = `${settings.origin}/`;
    this.clientId = settings.clientId;
    this.audience = settings.audience;
    this.keySet = createLocalJWKSet(jwks);
  }

  static async create(settings: Settings['identityProvider'], accessTtl: () => number) {
    keyPair ??= generateKeyPair('RS256');
    const { publicKey, privateKey } = await keyPair;
    const jwk = { ...(await exportJWK(publicKey)), kid: random().slice(0, 16), alg: 'RS256', use: 'sig' };
    return new IdentityTenant(settings, privateKey, { keys: [jwk] }, accessTtl);
  }

  private get kid(): string {
    return String(this.jwks.keys[0]!.kid);
  }

  reset(): void {
    this.codes.clear();
    this.refreshGrants.clear();
  }

  issueCode(request: AuthorizationRequest, user: UserRow): string {
    const code = random();
    this.codes.set(code, { ...request, userId: user.id, expiresAt: now() + CODE_TTL_SECONDS });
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
    this.refreshGrants.set(digest(token), grant);
    return token;
  }

  refreshGrant(token: string): RefreshGrant | null {
    return this.refreshGrants.get(digest(token)) ?? null;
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
