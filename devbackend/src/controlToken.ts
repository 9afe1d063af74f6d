// What a holder of the test control surface's token can do: call the surface (the token goes in
// a header no page of another site may send) and read the tokens its request log holds sealed.
// Kept apart from the surface itself, so the tests load only this.
import { createCipheriv, createDecipheriv, createHash, randomBytes } from 'node:crypto';
import type { LoggedRequest } from './requestLog.js';

export const CONTROL_TOKEN_HEADER = 'x-control-token';

const SEALED = 'sealed:';
/** Fields of a JSON body that carry a token the tests compare with what a page holds. */
export const SEALED_FIELDS = new Set(['refresh_token', 'access_token', 'id_token']);

const sealKey = (controlToken: string) => createHash('sha256').update(`request-log:${controlToken}`).digest();

/** Seals texts with the key of the control token, made once. */
export function sealerOf(controlToken: string): (text: string) => string {
  const key = sealKey(controlToken);
  return (text) => {
    const iv = randomBytes(12);
    const cipher = createCipheriv('aes-256-gcm', key, iv);
    const sealed = Buffer.concat([cipher.update(text, 'utf8'), cipher.final(), cipher.getAuthTag()]);
    return `${SEALED}${iv.toString('base64url')}.${sealed.toString('base64url')}`;
  };
}

function unsealText(text: string, key: Buffer): string {
  const [iv, data] = text.slice(SEALED.length).split('.');
  const bytes = Buffer.from(data ?? '', 'base64url');
  const decipher = createDecipheriv('aes-256-gcm', key, Buffer.from(iv ?? '', 'base64url'));
  decipher.setAuthTag(bytes.subarray(bytes.length - 16));
  return Buffer.concat([decipher.update(bytes.subarray(0, bytes.length - 16)), decipher.final()]).toString(
    'utf8',
  );
}

/** The entries as the client sent them, sealed tokens opened again (for the tests' own reading). */
export function unsealed(entries: LoggedRequest[], controlToken: string): LoggedRequest[] {
  const key = sealKey(controlToken);
  const open = (value: unknown) =>
    typeof value === 'string' && value.startsWith(SEALED) ? unsealText(value, key) : value;
  return entries.map((entry) => ({
    ...entry,
    authorization: open(entry.authorization) as string | null,
    body:
      entry.body && typeof entry.body === 'object' && !Array.isArray(entry.body)
        ? Object.fromEntries(
            Object.entries(entry.body).map(([key, value]) => [
              key,
              SEALED_FIELDS.has(key) ? open(value) : value,
            ]),
          )
        : entry.body,
  }));
}
