// Addresses outside /api/ that open without a token: each carries its expiry and a signature
// made with a key of this run only, so a link outlives neither its expiry nor a restart.
import { createHmac, randomBytes, timingSafeEqual } from 'node:crypto';
import type { FastifyRequest } from 'fastify';
import { fail } from '../http.js';
import { queryText } from './scope.js';

export interface LinkSigner {
  /** The query text ("expires=…&signature=…") of a link to `id` good until `expires` (epoch ms). */
  query(id: string | number, expires: number): string;
  /** Refuses (403) a request whose link is forged or expired. */
  check(request: FastifyRequest, id: string | number, what: string): void;
}

export function linkSigner(): LinkSigner {
  const key = randomBytes(32);
  const signature = (id: string | number, expires: number) =>
    createHmac('sha256', key).update(`${id}.${expires}`).digest('hex');
  return {
    query: (id, expires) => `expires=${expires}&signature=${signature(id, expires)}`,
    check(request, id, what) {
      const expires = Number(queryText(request, 'expires'));
      const given = Buffer.from(queryText(request, 'signature') ?? '', 'utf8');
      const wanted = Buffer.from(signature(id, expires), 'utf8');
      if (!Number.isSafeInteger(expires) || given.length !== wanted.length || !timingSafeEqual(given, wanted))
        fail(403, `The ${what} link is not valid`);
      if (Date.now() > expires) fail(403, `The ${what} link has expired`);
    },
  };
}
