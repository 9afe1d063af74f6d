// The test control surface's log of what the client sent. No credential stands in it in clear:
// passwords, set-up link tokens, agent keys and model-provider keys are blanked; bearer and
// refresh tokens, which tests compare with what the page holds, are sealed with a key made from
// the control surface's token, so only a holder of that token reads them back. It keeps the
// newest entries only, each body up to a size.
import type { FastifyRequest } from 'fastify';
import { SEALED_FIELDS, sealerOf } from './controlToken.js';
import { AGENT_KEY_PREFIX } from './store/agentKeys.js';

export interface LoggedRequest {
  seq: number;
  at: string;
  method: string;
  url: string;
  path: string;
  origin: string | null;
  authorization: string | null;
  contentType: string | null;
  body: unknown;
}

export const MAX_LOGGED_REQUESTS = 5000;
export const MAX_LOGGED_BODY_BYTES = 64 * 1024;
export const MAX_LOGGED_BODY_DEPTH = 64;

const REDACTED = '[redacted]';

const isAgentKey = (value: unknown) => typeof value === 'string' && value.includes(AGENT_KEY_PREFIX);
// A provider key removed is sent as null, which the log keeps: there is nothing to hide.
const isProviderKey = (key: string, value: unknown) => key === 'api_key' && value !== null;
const isBlanked = (key: string, value: unknown) =>
  /password/i.test(key) || key === 'token' || isProviderKey(key, value) || isAgentKey(value);

/** The address with the value of a `token` parameter (a set-up link's) blanked out. */
function withoutLinkToken(url: string): string {
  const q = url.indexOf('?');
  if (q < 0) return url;
  const params = new URLSearchParams(url.slice(q + 1));
  if (!params.has('token')) return url;
  params.set('token', REDACTED);
  return `${url.slice(0, q)}?${params}`;
}

const jsonBytes = (value: unknown) => Buffer.byteLength(JSON.stringify(value) ?? 'null');

/**
 * The length of a parsed JSON body's text and how deep it nests, walked without recursion (a
 * body may nest deeper than a stack reaches), so the log keeps only what it can answer back.
 */
export function measure(body: unknown): { bytes: number; depth: number } {
  let bytes = 0;
  let deepest = 0;
  const pending: [unknown, number][] = [[body, 1]];
  while (pending.length) {
    const [value, depth] = pending.pop()!;
    deepest = Math.max(deepest, depth);
    if (value === null || typeof value !== 'object') {
      bytes += jsonBytes(value);
      continue;
    }
    const entries = Array.isArray(value) ? value.map((item) => [null, item] as const) : Object.entries(value);
    // Brackets and the commas between the members.
    bytes += 2 + Math.max(0, entries.length - 1);
    for (const [key, item] of entries) {
      if (key !== null) bytes += jsonBytes(key) + 1;
      pending.push([item, depth + 1]);
    }
  }
  return { bytes, depth: deepest };
}

export function pathOf(url: string): string {
  const q = url.indexOf('?');
  return q < 0 ? url : url.slice(0, q);
}

export class RequestLog {
  private entries: LoggedRequest[] = [];
  private seq = 0;
  private readonly seal: (text: string) => string;

  constructor(controlToken: string) {
    this.seal = sealerOf(controlToken);
  }

  /** The entry of a request as it arrives, before its body is read. */
  add(request: FastifyRequest): LoggedRequest {
    const authorization = request.headers.authorization ?? null;
    const entry: LoggedRequest = {
      seq: ++this.seq,
      at: new Date().toISOString(),
      method: request.method,
      url: withoutLinkToken(request.url),
      path: pathOf(request.url),
      origin: request.headers.origin ?? null,
      authorization:
        authorization === null ? null : isAgentKey(authorization) ? REDACTED : this.seal(authorization),
      contentType: request.headers['content-type'] ?? null,
      body: null,
    };
    this.entries.push(entry);
    // Trimmed in steps, so a long run under load costs one copy per step, not one per request.
    if (this.entries.length > MAX_LOGGED_REQUESTS + MAX_LOGGED_REQUESTS / 10)
      this.entries.splice(0, this.entries.length - MAX_LOGGED_REQUESTS);
    return entry;
  }

  /** Fills in the entry's parsed body, its credentials blanked or sealed. */
  setBody(entry: LoggedRequest, body: unknown): void {
    const { bytes, depth } = measure(body);
    if (depth > MAX_LOGGED_BODY_DEPTH) {
      entry.body = { not_logged: `a body of ${bytes} bytes, nested ${depth} levels deep` };
      return;
    }
    if (bytes > MAX_LOGGED_BODY_BYTES) {
      entry.body = { not_logged: `a body of ${bytes} bytes` };
      return;
    }
    if (!body || typeof body !== 'object' || Array.isArray(body)) {
      entry.body = body;
      return;
    }
    entry.body = Object.fromEntries(
      Object.entries(body).map(([key, value]) => [
        key,
        isBlanked(key, value)
          ? REDACTED
          : SEALED_FIELDS.has(key) && typeof value === 'string'
            ? this.seal(value)
            : value,
      ]),
    );
  }

  /** The newest entries, oldest first. */
  list(): LoggedRequest[] {
    return this.entries.slice(-MAX_LOGGED_REQUESTS);
  }

  clear(): void {
    this.entries = [];
  }
}
