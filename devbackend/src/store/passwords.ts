// Passwords chosen through a set-up link are kept as salted scrypt hashes. The seed's demo
// passwords are published in the README and stay as they are written there.
import { createHash, randomBytes, scrypt, timingSafeEqual } from 'node:crypto';

const SCHEME = 'scrypt';
const KEY_LENGTH = 32;
export const MIN_PASSWORD_LENGTH = 12;

// On the thread pool, so a run of sign-ins never holds up other requests.
const derive = (password: string, salt: Buffer) =>
  new Promise<Buffer>((resolve, reject) =>
    scrypt(password, salt, KEY_LENGTH, (error, key) => (error ? reject(error) : resolve(key))),
  );

// Checked against when there is no hash to check against, so every sign-in costs the same.
const DUMMY_SALT = randomBytes(16);

export async function hashPassword(password: string): Promise<string> {
  const salt = randomBytes(16);
  return `${SCHEME}:${salt.toString('base64url')}:${(await derive(password, salt)).toString('base64url')}`;
}

/**
 * Whether the password is the stored one (null: the account has no password). Every call derives
 * one key, whether or not there is a hash to compare it with, and compares in constant time, so
 * neither the answer's time nor its text tells an unknown address from a wrong password.
 */
export async function passwordMatches(given: string, stored: string | null): Promise<boolean> {
  const [scheme, salt, hash] = (stored ?? '').split(':');
  const hashed = scheme === SCHEME && salt && hash ? Buffer.from(hash, 'base64url') : null;
  const key = await derive(given, hashed ? Buffer.from(salt!, 'base64url') : DUMMY_SALT);
  if (hashed) return hashed.length === key.length && timingSafeEqual(key, hashed);
  if (stored === null) return false;
  const digest = (text: string) => createHash('sha256').update(text, 'utf8').digest();
  return timingSafeEqual(digest(given), digest(stored));
}
