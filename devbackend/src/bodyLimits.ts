// How large a request body each route reads, so no one can make the backend hold more than a
// route could ever need: a JSON write takes a few hundred KB, the small writes below less,
// sized to their own caps with room for JSON escaping. Uploads are multipart forms, bounded
// by the form limits in server.ts and each upload route's file limit instead.
import type { IncomingMessage } from 'node:http';
import type { FastifyInstance, FastifyReply, FastifyRequest } from 'fastify';

const KIB = 1024;

export const BODY_LIMITS = {
  /** Every JSON route not named below. */
  json: 256 * KIB,
  /** A question of up to 4,000 characters with its pinned documents and silos. */
  chatStream: 32 * KIB,
  /** A batch of up to 50 performance events. */
  telemetry: 64 * KIB,
  preferences: 64 * KIB,
  /** A note of up to 20,000 characters. */
  note: 128 * KIB,
  /** A message of up to 10,000 characters with its document references. */
  message: 64 * KIB,
  /** A submission's manifest: up to 5,000 file names and sizes. */
  submissionManifest: 2 * 1024 * KIB,
} as const;

/** The detail of a 413 for a body over the route's limit. */
export const tooLarge = (limit: number) =>
  `The request body is too large: this request takes at most ${Math.round(limit / KIB)} KB.`;

/**
 * How much of a refused body is read and dropped so that its sender reads the answer; past it,
 * the connection goes.
 */
export const DRAINED_AT_MOST = 1024 * 1024 * KIB;

/** Requests whose senders wait to be told to go on (Expect: 100-continue) before sending a body. */
const waiting = new WeakSet<IncomingMessage>();

/** A body its route refuses by its declared length, whose sender has not been told to go on. */
function refusedBeforeSending(request: FastifyRequest): boolean {
  const multipart = /^multipart\/form-data\b/i.test(request.headers['content-type'] ?? '');
  const length = Number(request.headers['content-length']);
  return (
    waiting.has(request.raw) && !multipart && length > (request.routeOptions.bodyLimit ?? BODY_LIMITS.json)
  );
}

/**
 * A sender that asks before sending is told to go on only once its route is known and would take
 * a body that long; otherwise its 413 comes instead, before any of the body is sent.
 */
export function askBeforeSending(app: FastifyInstance): void {
  app.server.on('checkContinue', (req, res) => {
    waiting.add(req);
    app.server.emit('request', req, res);
  });
  app.addHook('preParsing', async (request, reply, payload) => {
    if (waiting.has(request.raw) && !refusedBeforeSending(request)) reply.raw.writeContinue();
    return payload;
  });
}

/**
 * Answers a body over its limit while its sender may still be sending: the connection stays, and
 * the rest of the body is read and dropped, so the sender reads the 413 instead of meeting a
 * connection closed under it. A sender that was never told to go on sends nothing more.
 */
export function refuseOversizedBody(request: FastifyRequest, reply: FastifyReply): FastifyReply {
  if (!refusedBeforeSending(request)) {
    reply.removeHeader('connection');
    const raw = request.raw;
    let dropped = 0;
    raw.on('data', (chunk: Buffer) => {
      dropped += chunk.length;
      if (dropped > DRAINED_AT_MOST) raw.destroy();
    });
    raw.resume();
  }
  return reply.code(413).send({ detail: tooLarge(request.routeOptions.bodyLimit ?? BODY_LIMITS.json) });
}
