// The servers' log: failures only (requests are logged at a lower level), each with its route
// and error. A request that does appear in a line shows its method and path, never its query,
// headers or body, so no credential reaches the log.
import type { FastifyRequest } from 'fastify';

export const FAILURE_LOG = {
  level: 'error',
  serializers: {
    req: (request: { method: string; url: string }) => ({
      method: request.method,
      path: request.url.split('?')[0],
    }),
  },
};

/** A failure answered with a 5xx: the route it reached and the error. */
export function logFailure(request: FastifyRequest, error: unknown): void {
  request.log.error(
    { route: `${request.method} ${request.routeOptions.url ?? '(no route)'}`, err: error },
    'request failed',
  );
}
