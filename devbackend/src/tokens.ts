// Signed, expiring bearer tokens. The signing key is a setting; without one
// each start picks a random key, so tokens never outlive the process.
import { randomBytes } from 'node:crypto';
import { SignJWT, jwtVerify } from 'jose';

export type TokenKind = 'access' | 'refresh';

export interface TokenClaims {
  sub: string;
  kind: TokenKind;
  exp: number;
  jti: string;
}

export class TokenService {
  private readonly key: Uint8Array;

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

  /** Back to the lifetimes it started with. */
  resetTtlSeconds(): void {
    this.ttl = { ...this.startingTtl };
  }

  async issue(userId: string, kind: TokenKind): Promise<{ token: string; expiresAt: number }> {
    const expiresAt = Math.floor(Date.now() / 1000) + this.ttl[kind];
    const token = await new SignJWT({ kind })
      .setProtectedHeader({ alg: 'HS256', typ: 'JWT' })
      .setSubject(userId)
      .setJti(randomBytes(8).toString('hex'))
      .setIssuedAt()
      .setExpirationTime(expiresAt)
      .sign(this.key);
    return { token, expiresAt };
  }

  /** The claims of a valid token of the given kind, else null (bad signature, expired, wrong kind). */
  async verify(token: string, kind: TokenKind): Promise<TokenClaims | null> {
    try {
      const { payload } = await jwtVerify(token, this.key, { algorithms: ['HS256'] });
      if (payload.kind !== kind || typeof payload.sub !== 'string' || typeof payload.exp !== 'number')
        return null;
      return { sub: payload.sub, kind, exp: payload.exp, jti: String(payload.jti ?? '') };
    } catch {
      return null;
    }
  }
}
