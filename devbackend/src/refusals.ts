// Every refusal of the API has one shape, `{ "detail": … }`, the framework's own included: a
// request that is not HTTP it reads, an address it cannot route, a body it cannot read or that
// breaks its route's schema. A client reads the detail whatever refused it.
import { STATUS_CODES } from 'node:http';
import type { Socket } from 'node:net';
import type { ConnectionError, FastifyError, FastifyReply, FastifyRequest } from 'fastify';
import { refuseOversizedBody } from './bodyLimits.js';
import { schemaRefusal } from './bodySchema.js';
import { logFailure } from './failureLog.js';
import { HttpError } from './http.js';

const FRAMEWORK_DETAILS: Record<string, string> = {
  FST_ERR_CTP_INVALID_MEDIA_TYPE:
    'This type of body is not taken: send JSON (application/json), or an upload as a multipart form',
  FST_ERR_CTP_INVALID_JSON_BODY: 'The body is not valid JSON',
  FST_ERR_CTP_INVALID_CONTENT_LENGTH: 'The body is not as long as its Content-Length says',
  FST_ERR_BAD_URL: 'The address is not valid',
  FST_ERR_MAX_PARAM_LENGTH: 'The address is too long: no part of it may be over 100 characters',
};

/** The route error handler. */
export function answerFailure(error: FastifyError | HttpError, request: FastifyRequest, reply: FastifyReply) {
  if (error instanceof HttpError) return reply.code(error.status).send({ detail: error.detail });
  if (error.validation) return reply.code(422).send({ detail: error.message });
  if (error.code === 'FST_ERR_CTP_BODY_TOO_LARGE') return refuseOversizedBody(request, reply);
  const status = error.statusCode ?? 500;
  if (status >= 400 && status < 500)
    return reply
      .code(status)
      .send({ detail: FRAMEWORK_DETAILS[error.code] ?? error.message ?? 'Bad request' });
  logFailure(request, error);
  return reply.code(500).send({ detail: 'Internal server error' });
}

/**
 * What the server answers for a request it could not route. Such a request reaches no hook, so
 * this answer carries the CORS headers itself: a page of an allowed origin can read its detail.
 */
export const answerUnroutable =
  (allowedOrigins: ReadonlySet<string>) =>
  (error: FastifyError, request: FastifyRequest, reply: FastifyReply) => {
    const { origin } = request.headers;
    if (origin !== undefined && allowedOrigins.has(origin))
      reply.headers({
        'access-control-allow-origin': origin,
        'access-control-allow-credentials': 'true',
        vary: 'Origin',
      });
    return reply
      .code(error.statusCode ?? 400)
      .send({ detail: FRAMEWORK_DETAILS[error.code] ?? error.message });
  };

const UNREADABLE: Record<string, [number, string]> = {
  ERR_HTTP_REQUEST_TIMEOUT: [408, 'The request took too long to arrive'],
  HPE_HEADER_OVERFLOW: [431, 'The request headers are too large'],
};

/** What the server answers for a request that is not HTTP it can read, before any route sees it. */
export function answerUnreadable(error: ConnectionError, socket: Socket): void {
  if (error.code === 'ECONNRESET' || socket.destroyed) return;
  const [status, detail] = UNREADABLE[error.code ?? ''] ?? [400, 'The request is not HTTP this server reads'];
  const body = JSON.stringify({ detail });
  if (socket.writable)
    socket.write(
      `HTTP/1.1 ${status} ${STATUS_CODES[status]}\r\nContent-Type: application/json\r\n` +
        `Content-Length: ${Buffer.byteLength(body)}\r\nConnection: close\r\n\r\n${body}`,
    );
  socket.destroy();
}

/** The detail Fastify's validation error carries, in the words of `schemaRefusal`. */
export const schemaErrorFormatter = (errors: Parameters<typeof schemaRefusal>[0]) =>
  new Error(schemaRefusal(errors));
