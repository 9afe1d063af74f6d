// Passwords chosen through a set-up link are kept as salted scrypt hashes. The seed's demo
// passwords are published in the README and stay as they are written there.
import { createHash, randomBytes, scryptSync, timingSafeEqual } from 'node:crypto';

const SCHEME = 'scrypt';
export const MIN_PASSWORD_LENGTH = 12;

export function hashPassword(password: string): string {
  const salt = randomBytes(16);
  return `${SCHEME}:${salt.toString('base64url')}:${scryptSync(password, salt, 32).toString('base64url')}`;
}

/** Compares in constant time whatever the input. */
export function passwordMatches(given: string, stored: string): boolean {
  const [scheme, salt, hash] = stored.split(':');
  if (scheme === SCHEME && salt && hash) {
    const expected = Buffer.from(hash, 'base64url');
    const actual = scryptSync(given, Buffer.from(salt, 'base64url'), expected.length);
    return timingSafeEqual(actual, expected);
  }
  const digest = (text: string) => createHash('sha256').update(text, 'utf8').digest();
  return timingSafeEqual(digest(given), digest(stored));
}
