// Signed, expiring bearer tokens. The signing key is a setting; without one
// each start picks a random key, so tokens never outlive the process.
import { randomBytes } from 'node:crypto';
import { SignJWT, jwtVerify } from 'jose';

export type TokenKind = 'access' | 'refresh';

/** Whom a token speaks for: the user, the stamp of their record, and the sign-in session. */
export interface TokenSubject {
  userId: string;
  stamp: string;
  sessionId: string;
}

export interface TokenClaims extends TokenSubject {
  kind: TokenKind;
  exp: number;
  jti: string;
}

export const newTokenId = () => randomBytes(12).toString('base64url');

export class TokenService {
  private key: Uint8Array;

  private readonly startingTtl: Record<TokenKind, number>;
  private ttl: Record<TokenKind, number>;

  constructor(secret: string | null, ttl: Record<TokenKind, number>) {
    this.key = secret ? new TextEncoder().encode(secret) : randomBytes(32);
    this.startingTtl = { ...ttl };
    this.ttl = { ...ttl };
  }

  ttlSeconds(kind: TokenKind): number {
    return this.ttl[kind];
  }

  /** Lifetimes of tokens issued from now on; tests shorten them to watch renewal happen. */
  setTtlSeconds(ttl: Partial<Record<TokenKind, number>>): void {
    this.ttl = { ...this.ttl, ...ttl };
  }

  /** As a restart without a set key does: a new random key, so no token issued so far verifies. */
  forgetKey(): void {
    this.key = randomBytes(32);
  }

  /** Back to the lifetimes it started with. */
  resetTtlSeconds(): void {
    this.ttl = { ...this.startingTtl };
  }

  async issue(
    subject: TokenSubject,
    kind: TokenKind,
    jti = newTokenId(),
  ): Promise<{ token: string; expiresAt: number }> {
    const expiresAt = Math.floor(Date.now() / 1000) + this.ttl[kind];
    const token = await new SignJWT({ kind, sid: subject.sessionId, stm: subject.stamp })
      .setProtectedHeader({ alg: 'HS256', typ: 'JWT' })
      .setSubject(subject.userId)
      .setJti(jti)
      .setIssuedAt()
      .setExpirationTime(expiresAt)
      .sign(this.key);
    return { token, expiresAt };
  }

  /** The claims of a valid token of the given kind, else null (bad signature, expired, wrong kind). */
  async verify(token: string, kind: TokenKind): Promise<TokenClaims | null> {
    try {
      const { payload } = await jwtVerify(token, this.key, { algorithms: ['HS256'] });
      const { sub, exp, jti, sid, stm } = payload;
      if (payload.kind !== kind || typeof sub !== 'string' || typeof exp !== 'number') return null;
      if (typeof jti !== 'string' || typeof sid !== 'string' || typeof stm !== 'string') return null;
      return { userId: sub, stamp: stm, sessionId: sid, kind, exp, jti };
    } catch {
      return null;
    }
  }
}
